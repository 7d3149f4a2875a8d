// Rights under Wine: the Unix mode of the path on drive Z:, set with chmod through the system's
// shell, which leaves a mark beside the path once it is done (Wine does not wait for it).
#include <windows.h>

#include "file_permissions.h"
#include "files.h"
#include "unix_command.h"

namespace e2e {
namespace {

struct UnixMode : FilePermissions {
    bool Set(const std::string& path, Access access) const override {
        if (access == Access::WriteDenied) return GiveToAnother(path);
        const bool folder = (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const char* mode = access == Access::Full       ? (folder ? "755" : "644")
                           : access == Access::ReadOnly ? (folder ? "555" : "444")
                                                        : "000";
        if (path.size() < 3 || (path[0] | 0x20) != 'z') return false;
        std::string unixPath = path.substr(2);
        for (char& c : unixPath) {
            if (c == '\\') c = '/';
        }
        const std::string mark = path + ".mode-set";
        DeleteFileA(mark.c_str());
        const std::string script =
            std::string("chmod ") + mode + " '" + unixPath + "' && : > '" + unixPath + ".mode-set'";
        return RunUnix("/bin/sh", "-c " + Quoted(script), [&] { return FileExists(mark); }) &&
               DeleteFileA(mark.c_str()) != FALSE;
    }

    // Wine keeps the Unix mode alone here: no entries of a file's own to give or keep.
    bool GiveOwnEntry(const std::string&) const override { return false; }
    bool HasOwnEntry(const std::string&) const override { return false; }

    // A file the account may not write in a folder it may (a file of root's, mode 644): Wine
    // shows no read-only attribute, refuses to open it for writing, and lets a rename replace
    // it. Only root can make one; tests/unprivileged.sh leaves one, with the bytes the tests
    // ask for, in the scratch area, and it takes the place of the file at path when the bytes
    // are the same.
    static bool GiveToAnother(const std::string& path) {
        const std::string given = ScratchRoot() + "\\not-writable\\Game.ini";
        if (!FileExists(given) || ReadWholeFile(given) != ReadWholeFile(path)) return false;
        return MoveFileExA(given.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    }
};

}  // namespace

const FilePermissions& WineFilePermissions() {
    static const UnixMode permissions;
    return permissions;
}

}  // namespace e2e
