// Rights on Windows: an entry denying everyone (S-1-1-0) the rights in question, added and removed
// with icacls, which honours it for administrators too. Built here, run only on Windows.
#include <windows.h>

#include "file_permissions.h"
#include "wait_until.h"

namespace e2e {
namespace {

struct DenyingEntry : FilePermissions {
    bool Set(const std::string& path, Access access) const override {
        // Specific rights only: a generic right would deny SYNCHRONIZE too, which every open asks for.
        const std::string denied = access == Access::None          ? "(RD)"
                                   : access == Access::WriteDenied ? "(WD,AD,WEA,WA)"
                                                                   : "(WD,AD,WEA,WA,DC)";
        return Icacls("\"" + path + "\" /remove:d *S-1-1-0") &&
               (access == Access::Full || Icacls("\"" + path + "\" /deny *S-1-1-0:" + denied));
    }
    static bool Icacls(const std::string& arguments) {
        std::string commandLine = "icacls.exe " + arguments + " /q";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &info))
            return false;
        DWORD code = 1;
        if (WaitForSingleObject(info.hProcess, testbed::kPatienceMs) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return code == 0;
    }
};

}  // namespace

const FilePermissions& WindowsFilePermissions() {
    static const DenyingEntry permissions;
    return permissions;
}

}  // namespace e2e
