// The run directory: where Game.exe and Game.ini are looked for.
#include "runtime/run_directory.h"

#include <windows.h>

#include "runtime/text.h"

namespace {

char* runDirectory = nullptr;  // owned; no trailing backslash; null when empty
DWORD runDirectoryError = ERROR_SUCCESS;

// A path the system gives into a buffer it cannot grow: read with a larger buffer until
// one has room to spare, for a cut path would name another file. Null, with error set,
// when it cannot be read.
template <typename Char>
Char* ReadGrowing(DWORD(WINAPI* read)(HMODULE, Char*, DWORD), DWORD& error) {
    constexpr DWORD kFirstLength = MAX_PATH;
    // Characters: beyond the 32,767 of the longest path; the 8-bit form takes two bytes for each at most.
    constexpr DWORD kLargestLength = 0x10000;
    error = ERROR_SUCCESS;
    for (DWORD length = kFirstLength; length <= kLargestLength * sizeof(wchar_t) / sizeof(Char); length *= 2) {
        Char* buffer = static_cast<Char*>(AllocateBlock(length * sizeof(Char)));
        const DWORD got = read(nullptr, buffer, length);
        error = got == 0 ? GetLastError() : ERROR_INSUFFICIENT_BUFFER;
        // A cut path comes back as the buffer size without a NUL, or (under Wine) cut one
        // character short and terminated: only a path with room to spare is known to be whole.
        if (got > 0 && got + 1 < length) {
            error = ERROR_SUCCESS;
            return buffer;
        }
        FreeBlock(buffer);
        if (got == 0 && error != ERROR_INSUFFICIENT_BUFFER) break;
    }
    return nullptr;
}

// The short (8.3) form of path, as a new block; null when the system gives none.
wchar_t* ReadShortPath(const wchar_t* path) {
    if (path == nullptr) return nullptr;
    DWORD length = GetShortPathNameW(path, nullptr, 0);  // with its NUL
    for (int attempt = 0; attempt < 2 && length > 0; ++attempt) {
        wchar_t* buffer = static_cast<wchar_t*>(AllocateBlock(length * sizeof(wchar_t)));
        const DWORD got = GetShortPathNameW(path, buffer, length);
        if (got > 0 && got < length) return buffer;
        FreeBlock(buffer);
        length = got;  // the path changed in between: the size it needs now
    }
    return nullptr;
}

}  // namespace

unsigned long NoBestFitFlags(unsigned int codePage) {
    const bool takesNoFlags = codePage == CP_UTF8 || codePage == CP_UTF7 || codePage == 54936 || codePage == 42 ||
                              (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011);
    return takesNoFlags ? 0 : WC_NO_BEST_FIT_CHARS;
}

int FindLastSeparator(const char* path, unsigned int codePage) {
    int last = -1;
    for (int i = 0; path[i] != '\0'; ++i) {
        if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(path[i]))) {
            if (path[i + 1] == '\0') break;  // a lone lead byte ends the path
            ++i;                             // its trail byte is part of the character
        } else if (path[i] == '\\') {
            last = i;
        }
    }
    return last;
}

char* RunDirectoryOf(const char* modulePath, unsigned int codePage) {
    const int separator = FindLastSeparator(modulePath, codePage);
    if (separator <= 0) return nullptr;
    char* directory = static_cast<char*>(AllocateBlock(static_cast<unsigned int>(separator) + 1));
    CopyMemory(directory, modulePath, separator);
    directory[separator] = '\0';
    return directory;
}

bool IsBareDrive(const char* directory) {
    if (directory == nullptr) return false;
    const char letter = static_cast<char>(directory[0] | 0x20);
    return letter >= 'a' && letter <= 'z' && directory[1] == ':' && directory[2] == '\0';
}

char* ReadModulePath() {
    DWORD error;
    return ReadGrowing(GetModuleFileNameA, error);
}

char* NarrowPath(const wchar_t* path, unsigned int codePage) {
    if (path == nullptr) return nullptr;
    const DWORD flags = NoBestFitFlags(codePage);
    const int size = WideCharToMultiByte(codePage, flags, path, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return nullptr;
    char* narrow = static_cast<char*>(AllocateBlock(static_cast<unsigned int>(size)));
    if (WideCharToMultiByte(codePage, flags, path, -1, narrow, size, nullptr, nullptr) != size) {
        FreeBlock(narrow);
        return nullptr;
    }
    return narrow;
}

bool NamesExactly(const char* narrowPath, const wchar_t* widePath, unsigned int codePage) {
    if (narrowPath == nullptr || widePath == nullptr) return false;
    const int size = MultiByteToWideChar(codePage, 0, narrowPath, -1, nullptr, 0);
    if (size <= 0) return false;
    wchar_t* back = static_cast<wchar_t*>(AllocateBlock(static_cast<unsigned int>(size) * sizeof(wchar_t)));
    bool same = MultiByteToWideChar(codePage, 0, narrowPath, -1, back, size) == size;
    // Character by character: a comparison by the rules of a language would take look-alikes for equal.
    for (int i = 0; same && i < size; ++i) same = back[i] == widePath[i];
    FreeBlock(back);
    return same;
}

namespace {

// The folder of a wide module path: everything before its last backslash, as a new block;
// null when it holds none.
wchar_t* WideRunDirectoryOf(const wchar_t* widePath) {
    if (widePath == nullptr) return nullptr;
    int separator = -1;
    for (int i = 0; widePath[i] != L'\0'; ++i) {
        if (widePath[i] == L'\\') separator = i;
    }
    if (separator <= 0) return nullptr;
    wchar_t* directory =
        static_cast<wchar_t*>(AllocateBlock((static_cast<unsigned int>(separator) + 1) * sizeof(wchar_t)));
    CopyMemory(directory, widePath, separator * sizeof(wchar_t));
    directory[separator] = L'\0';
    return directory;
}

bool IsWideBareDrive(const wchar_t* directory) {
    const wchar_t letter = static_cast<wchar_t>(directory[0] | 0x20);
    return letter >= L'a' && letter <= L'z' && directory[1] == L':' && directory[2] == L'\0';
}

// An 8-bit call takes a path of fewer than MAX_PATH characters. The folder's path leaves room
// in it for any name the launcher joins to it (Game.ini's replacement beside it, the longest,
// takes 24 characters with its process id), or the folder is better named by its short form.
constexpr int kRoomForNames = 32;

bool LeavesRoomForNames(const wchar_t* directory) {
    int length = 0;
    while (directory[length] != L'\0') ++length;
    return length + kRoomForNames < MAX_PATH;
}

}  // namespace

char* TrueRunDirectory(const char* narrowPath, const wchar_t* widePath, ShortPathReader shortPathOf,
                       unsigned int codePage) {
    wchar_t* wideDirectory = WideRunDirectoryOf(widePath);
    if (wideDirectory == nullptr) return nullptr;  // a folder that cannot be checked is not trusted
    // The folders are compared, not the paths: the launcher's own file name may hold any
    // character, and a look-alike backslash in it must not move the 8-bit cut into another folder.
    char* directory = narrowPath != nullptr ? RunDirectoryOf(narrowPath, codePage) : nullptr;
    const bool trueName = NamesExactly(directory, wideDirectory, codePage);
    if (!trueName || !LeavesRoomForNames(wideDirectory)) {
        // A bare drive is its own 8-bit name; asked for its short name, the system would
        // answer for that drive's current directory.
        wchar_t* shortDirectory = nullptr;
        if (IsWideBareDrive(wideDirectory)) {
            shortDirectory = static_cast<wchar_t*>(AllocateBlock(3 * sizeof(wchar_t)));
            CopyMemory(shortDirectory, wideDirectory, 3 * sizeof(wchar_t));
        } else {
            shortDirectory = shortPathOf(wideDirectory);
        }
        char* shortName = NarrowPath(shortDirectory, codePage);
        const bool trueShortName = NamesExactly(shortName, shortDirectory, codePage);
        // A folder too long for the 8-bit calls keeps its long name only when the short one
        // is no better: untrue, missing, or as long (short names off).
        if (trueShortName && (!trueName || LeavesRoomForNames(shortDirectory))) {
            FreeBlock(directory);
            directory = shortName;
        } else {
            FreeBlock(shortName);
            if (!trueName) {
                FreeBlock(directory);
                directory = nullptr;
            }
        }
        FreeBlock(shortDirectory);
    }
    FreeBlock(wideDirectory);
    return directory;
}

// The 8-bit module path can hold a '?' or a look-alike letter in place of a character the
// system's code page lacks, and then names another folder or none, so its folder is checked
// against the wide path's, and the folder's short name is taken where the long one cannot be
// given. GetModuleFileNameW and GetShortPathNameW are the launcher's only wide-form calls, made
// only to name the run directory truly; every text and every other platform call stays 8-bit.
void FixRunDirectory() {
    char* modulePath = ReadModulePath();
    DWORD wideError;
    wchar_t* widePath = ReadGrowing(GetModuleFileNameW, wideError);
    const unsigned int codePage = GetACP();
    FreeBlock(runDirectory);
    runDirectory = TrueRunDirectory(modulePath, widePath, ReadShortPath, codePage);
    runDirectoryError = ERROR_SUCCESS;
    if (runDirectory == nullptr) {
        // Nothing may be started or written in a folder that cannot be named truly, nor at
        // the root of the current drive that a missing folder would lead to. Named for the
        // player without look-alikes, so the box never names another real folder.
        if (widePath != nullptr) {
            wchar_t* wideDirectory = WideRunDirectoryOf(widePath);
            runDirectory = NarrowPath(wideDirectory, codePage);
            FreeBlock(wideDirectory);
        } else if (modulePath != nullptr) {
            runDirectory = RunDirectoryOf(modulePath, codePage);
        }
        // The read's own reason where the wide path could not be read at all.
        runDirectoryError =
            widePath == nullptr && wideError != ERROR_SUCCESS ? wideError : ERROR_NO_UNICODE_TRANSLATION;
    }
    FreeBlock(widePath);
    FreeBlock(modulePath);
}

const char* RunDirectory() { return runDirectory; }

unsigned long RunDirectoryError() { return runDirectoryError; }

char* GetRunDirectory() { return CopyText(runDirectory); }
