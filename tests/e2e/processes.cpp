// Starting, waiting for and ending the programs of a test.
#include "processes.h"

#include <tlhelp32.h>

#include "wait_until.h"

namespace e2e {

// A process that still runs when its Process goes away is ended with exit code 99 and waited on
// for up to kPatienceMs before both handles close. A Process never started keeps a null hProcess
// and is left alone.
Process::~Process() {
    if (info_.hProcess != nullptr) {
        if (Running()) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, testbed::kPatienceMs);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

// The program path is quoted so that a path with spaces stays one argument. CreateProcessA may
// write into the command-line buffer, hence the writable &commandLine[0]. An empty
// currentDirectory passes null, so the child gets this process's current directory.
bool Process::Start(const std::string& exe, const std::string& currentDirectory, const std::string& arguments) {
    std::string commandLine = "\"" + exe + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                          currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &info_) != FALSE;
}

// Any wait result but WAIT_OBJECT_0 (timed out or failed) returns STILL_ACTIVE without asking for
// the exit code.
DWORD Process::WaitForExit(DWORD timeoutMs) {
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// A zero-millisecond wait on the process handle: the handle is signalled once the process ends, so
// WAIT_TIMEOUT means it still runs.
bool Process::Running() { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

// size goes in as the buffer's capacity and comes back as the path's length without its
// terminator, so the string holds exactly the path.
std::string ImagePathOf(HANDLE process) {
    char path[MAX_PATH * 4];
    DWORD size = sizeof path;
    if (!QueryFullProcessImageNameA(process, 0, path, &size)) return std::string();
    return std::string(path, size);
}

// Entries are first matched on the file name alone: the part after the last backslash, or the
// whole string when there is none, since npos + 1 wraps to 0. Each match is then opened and its
// full image path compared, ignoring case. Processes that cannot be opened are skipped, and the
// loop stops at the first confirmed one.
DWORD ProcessRunningFrom(const std::wstring& program) {
    const std::wstring name = program.substr(program.rfind(L'\\') + 1);
    DWORD found = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, name.c_str()) != 0) continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        wchar_t image[2048] = {};
        DWORD length = 2048;
        if (QueryFullProcessImageNameW(process, 0, image, &length) && lstrcmpiW(image, program.c_str()) == 0)
            found = entry.th32ProcessID;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

namespace {

// A FILETIME counts 100-ns units, so dividing by 10000 gives milliseconds: 156250 units become 15
// ms.
ULONGLONG Milliseconds(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 10000;
}

}  // namespace

bool TimesOf(HANDLE process, ProcessTimes& times) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return false;
    times.created = Milliseconds(created);
    // The exit time is only taken once a zero-millisecond wait shows the process has ended.
    times.exited = WaitForSingleObject(process, 0) == WAIT_OBJECT_0 ? Milliseconds(exited) : 0;
    return true;
}

// With the fallback, 156250 / 10000 is 15, plus 1 gives 16. The +1 rounds the 15.625 ms step up,
// so the result is never below the real step and is at least 1.
ULONGLONG ClockStepMs() {
    DWORD adjustment = 0, increment = 0;  // increment in 100-ns units
    BOOL disabled = FALSE;
    if (!GetSystemTimeAdjustment(&adjustment, &increment, &disabled)) increment = 156250;  // Windows' usual 15.6 ms
    return increment / 10000 + 1;
}

}  // namespace e2e
