// Programs the tests start, each ended with its test at the latest.
#pragma once
#include <windows.h>

#include <string>

namespace e2e {

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();
    // Starts exe with a quoted command line (plus arguments) in currentDirectory, with the
    // system's default error mode, as a player's shell starts it: Windows would otherwise hand
    // on the error mode of this test program (GoogleTest sets one).
    bool Start(const std::string& exe, const std::string& currentDirectory, const std::string& arguments = "");
    // The exit code once the process has ended within timeoutMs, else STILL_ACTIVE.
    DWORD WaitForExit(DWORD timeoutMs);
    bool Running();
    DWORD Id() const { return info_.dwProcessId; }
    DWORD ThreadId() const { return info_.dwThreadId; }
    HANDLE Handle() const { return info_.hProcess; }

private:
    PROCESS_INFORMATION info_ = {};
};

// The full path of the program file a process runs, or "" when it cannot be asked.
std::string ImagePathOf(HANDLE process);
// The id of a running process whose program file is program (its full path, any letter case),
// found however it was started; 0 when none is.
DWORD ProcessRunningFrom(const std::wstring& program);

// When the system made a process and, once it has ended, when it ended: milliseconds of the
// system's file time, the clock of every process's times, so those of two processes compare.
struct ProcessTimes {
    ULONGLONG created = 0;
    ULONGLONG exited = 0;  // 0 while it runs
};
bool TimesOf(HANDLE process, ProcessTimes& times);
// How far that clock moves at a step, in whole milliseconds (at least 1): two moments closer
// than that cannot be told apart by it.
ULONGLONG ClockStepMs();

}  // namespace e2e
