// Load game: start Game.exe of the run directory, give it a moment to settle, then end.
#include <windows.h>

#include "actions/actions.h"
#include "actions/system_error.h"
#include "runtime/ending.h"
#include "runtime/run_directory.h"
#include "runtime/text.h"
#include "texts.h"

namespace {

constexpr DWORD kSettleMilliseconds = 1000;

}  // namespace

void LoadGame() {
    char* runDirectory = GetRunDirectory();
    char* playerPath = JoinTexts(runDirectory, kTexts.playerName);
    if (runDirectory != nullptr) FreeBlock(runDirectory);
    // A folder without a true 8-bit name is never acted on: its 8-bit path names another or none.
    if (const DWORD untrue = RunDirectoryError()) {
        ReportActionFailure(kTexts.startFailedCaption, kTexts.startFailedIntro, playerPath, untrue);
        FreeBlock(playerPath);
        return;
    }
    // The full path as application name, so no other program can be started for a folder
    // name with spaces; the quoted path as command line, so the game sees its own path.
    char* commandLine = JoinTexts(kTexts.quote, playerPath, kTexts.quote);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(playerPath, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
    const DWORD error = started ? ERROR_SUCCESS : GetLastError();
    FreeBlock(commandLine);
    if (started) {
        WaitForInputIdle(process.hProcess, kSettleMilliseconds);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        FreeBlock(playerPath);
        EndProgram(0);
    }
    ReportActionFailure(kTexts.startFailedCaption, kTexts.startFailedIntro, playerPath, error);
    FreeBlock(playerPath);
}
