// Start-up, the message loop and the three ways the launcher ends.
#include "shell/shell.h"

#include <ole2.h>

#include "actions/system_error.h"
#include "runtime/run_directory.h"
#include "runtime/text.h"
#include "shell/launcher_window.h"
#include "texts.h"

namespace {

ShellState shellState;
LauncherWindow launcherWindow;

// The launcher has nothing to do when it ends normally.
void LauncherEndRoutine() {}

// The fatal box's text: heading, code line, message and line end. The message is one of the
// launcher's own: the window failure, or the out-of-memory message with its byte count.
constexpr unsigned int kLongestFatalMessage =
    kOutOfMemoryMessageSize > sizeof kTexts.windowFailed ? kOutOfMemoryMessageSize : sizeof kTexts.windowFailed;
constexpr unsigned int kFatalTextSize = sizeof kTexts.fatalHeading + sizeof kTexts.codeLabel + kMostFormattedBytes +
                                        sizeof kTexts.paragraphEnd + sizeof kTexts.messageLabel + kLongestFatalMessage +
                                        sizeof kTexts.lineEnd;

// Appends text to a fixed buffer, always leaving it NUL-terminated; the fatal box is
// built without the heap, since running out of memory is one of its causes.
void Append(char* buffer, int capacity, int& used, const char* text) {
    if (text == nullptr) return;
    while (*text != '\0' && used < capacity - 1) buffer[used++] = *text++;
    buffer[used] = '\0';
}

}  // namespace

ShellState& Shell() { return shellState; }

void InitialiseShell() {
    UseHeap(GetProcessHeap());
    if (!shellState.oleInitialised) {
        OleInitialize(nullptr);
        shellState.oleInitialised = true;  // whatever it returned: ending pairs it with OleUninitialize
    }
    // The literal texts are registered first, so nothing built from here on can free one.
    RegisterConstantArea(&kTexts, &kTexts + 1);

    FixRunDirectory();
    // A failure leaves the current directory as the launcher was started with, and so does a
    // folder without a true 8-bit name. A bare drive "R:" would select that drive's own
    // current directory, not the launcher's folder.
    const char* runDirectory = RunDirectoryError() == ERROR_SUCCESS ? RunDirectory() : nullptr;
    char* rootOfDrive = IsBareDrive(runDirectory) ? JoinTexts(runDirectory, kTexts.separator) : nullptr;
    const char* directory = rootOfDrive != nullptr ? rootOfDrive : runDirectory;
    if (directory != nullptr) SetCurrentDirectoryA(directory);
    FreeBlock(rootOfDrive);
    // The window settings are constants of the program: nothing to read.
}

void SetEndRoutine(EndRoutine routine) { shellState.endRoutine = routine; }

void ShowStartupWindow() {
    if (!launcherWindow.Create()) ReportFatalError(kTexts.windowFailed, 0);
    // The actions' failure boxes stand over the launcher window.
    SetFailureBoxOwner(launcherWindow.Handle());
}

int RunMessageLoop() {
    shellState.loopStarted = true;
    if (!IsWindow(launcherWindow.Handle())) return 0;
    MSG msg = {};
    // GetMessageA waits while the queue is empty; the launcher has no idle-time work.
    while (BOOL got = GetMessageA(&msg, nullptr, 0, 0)) {
        // The queue cannot be read: there is no quit message to take the code from, and
        // a loop that cannot go on is a failure, not a normal ending.
        if (got == -1) return kFatalExitCode;
        if (launcherWindow.PreTranslateMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int StartUp() {
    InitialiseShell();
    SetEndRoutine(LauncherEndRoutine);
    ShowStartupWindow();
    return RunMessageLoop();
}

void RunLauncher() {
    // No critical-error or missing-file boxes from the system; Game.exe inherits this.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const int exitCode = StartUp();
    ReleaseShell();
    ExitProcess(static_cast<UINT>(exitCode));
}

void ReleaseShell() {
    SetFailureBoxOwner(nullptr);
    if (IsWindow(launcherWindow.Handle())) DestroyWindow(launcherWindow.Handle());
    if (shellState.endRoutine != nullptr) {
        EndRoutine routine = shellState.endRoutine;
        shellState.endRoutine = nullptr;
        routine();
    }
    ClearConstantAreas();
    if (shellState.oleInitialised) {
        OleUninitialize();
        shellState.oleInitialised = false;
    }
}

void EndProgram(int exitCode) {
    ReleaseShell();
    ExitProcess(static_cast<UINT>(exitCode));
}

void OutOfMemory(const char* message) { ReportFatalError(message, 0); }

void ReportFatalError(const char* message, int code) {
    char text[kFatalTextSize];
    int used = 0;
    text[0] = '\0';
    Append(text, sizeof text, used, kTexts.fatalHeading);
    if (code != 0) {
        char number[kMostFormattedBytes];
        wsprintfA(number, kTexts.decimalFormat, code);
        Append(text, sizeof text, used, kTexts.codeLabel);
        Append(text, sizeof text, used, number);
        Append(text, sizeof text, used, kTexts.paragraphEnd);
    }
    if (message != nullptr && message[0] != '\0') {
        Append(text, sizeof text, used, kTexts.messageLabel);
        Append(text, sizeof text, used, message);
        Append(text, sizeof text, used, kTexts.lineEnd);
    }
    // Task-modal: the launcher's window is disabled under the box, so nothing the player
    // does there can run an action before the process ends with the fatal exit code.
    MessageBoxA(nullptr, text, kTexts.errorCaption, MB_ICONERROR | MB_OK | MB_TASKMODAL);
    shellState.endRoutine = nullptr;
    EndProgram(kFatalExitCode);
}
