// The life of the launcher process: start-up, the message loop and every way it ends.
#pragma once
#include <windows.h>

#include "runtime/ending.h"

using EndRoutine = void (*)();

struct ShellState {
    bool oleInitialised = false;
    bool loopStarted = false;
    EndRoutine endRoutine = nullptr;
};

// The one process-wide record of the shell.
ShellState& Shell();

// The launcher's process from its entry to its exit code: the error mode, StartUp, the
// ending clean-up and the exit. The entry point calls it, and so do the test programs that
// run the launcher with a fault of their own installed first.
[[noreturn]] void RunLauncher();

int StartUp();
void InitialiseShell();
void SetEndRoutine(EndRoutine routine);
void ShowStartupWindow();
// Runs until WM_QUIT; returns the quit message's exit code.
int RunMessageLoop();
void ReleaseShell();
// EndProgram and OutOfMemory (runtime/ending.h) are the shell's too, defined beside these.
[[noreturn]] void ReportFatalError(const char* message, int code);

// The exit code of every fatal error.
constexpr int kFatalExitCode = -1;
