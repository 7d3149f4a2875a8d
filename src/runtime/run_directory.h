// The run directory: the folder that holds the launcher's own executable.
#pragma once

// Index of the last backslash of path read character by character in codePage, so
// that a trail byte 0x5C of a double-byte character is never a separator; -1 if none.
int FindLastSeparator(const char* path, unsigned int codePage);

// The run directory of a module path: everything before its last separator, as a new
// text value; null when the path holds no separator.
char* RunDirectoryOf(const char* modulePath, unsigned int codePage);

// Whether directory is a drive letter and a colon alone ("C:"), which as a current
// directory means that drive's own current directory rather than its root.
bool IsBareDrive(const char* directory);

// The full path of the launcher's executable as a new text value, however long it is.
char* ReadModulePath();

// The flags that turn best fit off when converting into codePage: WC_NO_BEST_FIT_CHARS,
// but none for UTF-8 and GB18030, which hold every character and refuse it, nor for the code
// pages that keep a state.
unsigned long NoBestFitFlags(unsigned int codePage);

// path in codePage with no look-alike letters put in for characters it lacks (they become
// the code page's default character), as a new text value; null for a null path or when the
// code page cannot be converted to.
char* NarrowPath(const wchar_t* path, unsigned int codePage);

// Whether the 8-bit path names exactly the file of the wide path: converted back from
// codePage, as the system converts it in every 8-bit call, it gives the wide path again.
bool NamesExactly(const char* narrowPath, const wchar_t* widePath, unsigned int codePage);

// The short (8.3) form of a folder's wide path as a new block; null when the system gives none.
using ShortPathReader = wchar_t* (*)(const wchar_t* path);

// The run directory in codePage that names the launcher's own folder truly, as a new text
// value, from its module path as the system gives it in 8 bits (narrowPath) and in wide form
// (widePath): the 8-bit run directory when it names exactly the wide path's folder, else that
// folder's short (8.3) form from shortPathOf when it can be given in codePage; null when
// neither can, or when there is no wide folder to check against. A folder whose path is too
// long for the 8-bit calls to take it with a file name joined is named by its short form where
// that is true and short enough. Only the folder is decided on: the launcher's own file name
// may hold characters the code page lacks.
char* TrueRunDirectory(const char* narrowPath, const wchar_t* widePath, ShortPathReader shortPathOf,
                       unsigned int codePage);

// Fixes the run directory from the launcher's own path; start-up calls it once, and a
// second call replaces the first one's value. When the folder cannot be named truly, or the
// path cannot be read, RunDirectoryError says why.
void FixRunDirectory();

// The run directory fixed at start-up, kept by the runtime; null when it is empty. When its
// folder has no true 8-bit name (RunDirectoryError), the folder's name as it is best shown
// in 8 bits, each character that cannot be given as the code page's '?': a name for the
// player, which no file call accepts.
const char* RunDirectory();

// ERROR_SUCCESS when the run directory names the launcher's own folder truly; else why it
// cannot (ERROR_NO_UNICODE_TRANSLATION: the folder's name cannot be given in the system's
// code page; or the error of reading the launcher's own path), and nothing may be started or
// written there.
unsigned long RunDirectoryError();

// A new copy of the run directory fixed at start-up; null when it is empty.
char* GetRunDirectory();
