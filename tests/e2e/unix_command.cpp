// Unix programs started from inside Wine, which runs them beside its own.
#include "unix_command.h"

namespace e2e {

bool StartUnix(const std::string& program, const std::string& arguments) {
    std::string commandLine = program + " " + arguments;
    std::string windowsProgram = "Z:" + program;
    for (char& c : windowsProgram) {
        if (c == '/') c = '\\';
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(windowsProgram.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return false;
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
    return true;
}

}  // namespace e2e
