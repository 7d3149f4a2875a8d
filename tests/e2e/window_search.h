// Finding the windows of another process and reading what a user would see in them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// The process's visible top-level window of the class ("" for any) that appears in time.
HWND WaitForWindow(DWORD processId, const char* className, DWORD timeoutMs);
// The process's top-level windows of the class ("" for any): the visible ones, or all.
enum class Shown { Only, OrNot };
std::vector<HWND> TopWindows(DWORD processId, const char* className, Shown shown = Shown::Only);
std::vector<HWND> Children(HWND parent);
std::string ClassOf(HWND window);
std::string TextOf(HWND window);
HWND ChildCaptioned(HWND parent, const char* caption);
// A window by handle, class, caption and program, for a failure message.
std::string Describe(HWND window);

}  // namespace e2e
