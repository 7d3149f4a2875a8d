// The system's reason for a failed platform call, worded as the launcher's boxes show it,
// and the one box in which an action reports that it could not do its work.
#pragma once

#include <windows.h>

// The system's text for error with every insert (%1, %2, ... with or without a !format!)
// filled with insert, the system's escapes (%%, %n, %r, %t, %., %!, "% ", %0) resolved, and
// the trailing line break and spaces dropped. A new text value; null for a null text.
char* FillInserts(const char* text, const char* insert);

// "原因：<the system's text, inserts filled with insert>", a line break and
// "错误代码：<error>"; only the number line when the system has no text for error.
// A new text value, which the caller releases.
char* DescribeSystemError(unsigned long error, const char* insert);
// The same with separator between the reason and the number, in place of the line break.
char* DescribeSystemError(unsigned long error, const char* insert, const char* separator);

// The window that failure boxes are owned by: the shell hands over the launcher window once
// it exists, and null once it is gone.
void SetFailureBoxOwner(HWND owner);

// Shows the box of an action that failed on path: intro, path, a blank line and the
// system's reason for error, with the error icon and OK, owned by the window given to
// SetFailureBoxOwner so that it stays in front of it. Returns when the player has closed it.
void ReportActionFailure(const char* caption, const char* intro, const char* path, unsigned long error);

// Shows a warning of an action that did its work but found something the player must still
// set right: caption and text, with the warning icon and OK, owned like the failure boxes.
// Returns when the player has closed it.
void ShowActionWarning(const char* caption, const char* text);
