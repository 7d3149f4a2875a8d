// Holds a Wine prefix's desktop open for a whole test run, started by tools/test.sh before
// any test and detached from the test runner's output. Wine starts the desktop's process
// (explorer.exe /desktop) for the first program that needs it, handing it that program's
// output, and ends it a second after the last program has left the desktop; started by a
// test, it would tie the test's output to its own life. Ended by wineserver -k.
// Usage: desktop_keeper.exe READY_FILE   (made once the desktop is there)
#include <windows.h>

int main(int argc, char** argv) {
    GetDesktopWindow();  // returns once the desktop's process has made the desktop window
    if (argc > 1) {
        HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    }
    Sleep(INFINITE);
    return 0;
}
