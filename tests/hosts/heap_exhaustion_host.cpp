// Runs the launcher's real start-up and loop, and once the window is up asks its allocator
// for more memory than a 32-bit process can have, from inside the loop as an action would:
// the launcher's own out-of-memory path, with its window under the box, for the
// end-to-end tests.
#include <windows.h>

#include "runtime/text.h"
#include "shell/shell.h"

namespace {

void CALLBACK RunOutOfMemory(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    AllocateBlock(0x7FFFFFFF);  // does not return: running out of memory ends the process
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    InitialiseShell();
    ShowStartupWindow();
    SetTimer(nullptr, 0, 200, RunOutOfMemory);
    const int exitCode = RunMessageLoop();
    ReleaseShell();
    ExitProcess(static_cast<UINT>(exitCode));
}
