// Runs the launcher as its entry point does, on a system whose volume makes no short (8.3)
// names, which Wine cannot be made to be: the launcher's one lookup of a short name is
// answered as Windows answers it there, with the long path itself. Exits with code 2 when
// that lookup cannot be replaced.
#include <windows.h>

#include "replace_import.h"
#include "shell/shell.h"

namespace {

DWORD WINAPI LongPathForShort(LPCWSTR longPath, LPWSTR shortPath, DWORD length) {
    const DWORD needed = static_cast<DWORD>(lstrlenW(longPath)) + 1;
    if (shortPath == nullptr || length < needed) return needed;
    CopyMemory(shortPath, longPath, needed * sizeof(WCHAR));
    return needed - 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (ReplaceImport("GetShortPathNameW", reinterpret_cast<const void*>(LongPathForShort)) == nullptr) ExitProcess(2);
    RunLauncher();
}
