// Rights on Windows: an entry denying everyone (S-1-1-0) the rights in question, added and removed
// with icacls, which honours it for administrators too; an entry of the file's own read back from
// its security descriptor. Built here, run only on Windows.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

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
    // The group of the machine's users (S-1-5-32-545) may read the file, by an entry of its own.
    bool GiveOwnEntry(const std::string& path) const override {
        return Icacls("\"" + path + "\" /grant *" + kUsers + ":(R)");
    }
    bool HasOwnEntry(const std::string& path) const override {
        PSID users = nullptr;
        if (!ConvertStringSidToSidA(kUsers, &users)) return false;
        PACL entries = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        bool found = false;
        if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &entries,
                                  nullptr, &descriptor) == ERROR_SUCCESS &&
            entries != nullptr) {
            for (DWORD i = 0; i < entries->AceCount && !found; ++i) {
                ACE_HEADER* header = nullptr;
                if (!GetAce(entries, i, reinterpret_cast<void**>(&header))) continue;
                if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERITED_ACE) != 0) continue;
                found = EqualSid(&reinterpret_cast<ACCESS_ALLOWED_ACE*>(header)->SidStart, users) != FALSE;
            }
        }
        LocalFree(descriptor);
        LocalFree(users);
        return found;
    }
    static constexpr const char* kUsers = "S-1-5-32-545";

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
