// Runs the launcher as its entry point does, and once the window is up asks its allocator
// for more memory than a 32-bit process can have, from inside the loop as an action would:
// the launcher's own out-of-memory path, with its window under the box, for the
// end-to-end tests.
#include <windows.h>

#include "runtime/text.h"
#include "shell/shell.h"
#include "texts.h"

namespace {

BOOL CALLBACK FindLauncherWindow(HWND window, LPARAM found) {
    char name[sizeof kTexts.windowClass + 1] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, kTexts.windowClass) != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// A timer of the thread, set before the launcher starts: it ticks in the launcher's own
// message loop, and runs out of memory at the first tick that finds the window shown.
void CALLBACK RunOutOfMemory(HWND, UINT, UINT_PTR timer, DWORD) {
    bool windowShown = false;
    EnumThreadWindows(GetCurrentThreadId(), FindLauncherWindow, reinterpret_cast<LPARAM>(&windowShown));
    if (!windowShown) return;
    KillTimer(nullptr, timer);
    AllocateBlock(0x7FFFFFFF);  // does not return: running out of memory ends the process
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    SetTimer(nullptr, 0, 200, RunOutOfMemory);
    RunLauncher();
}
