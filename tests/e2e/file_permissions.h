// Takes rights on a file or folder away from everyone and gives them back, the way the system
// the tests run on allows: the read-only attribute alone cannot lock a folder or hide a file.
#pragma once
#include <string>

#include "platform.h"

namespace e2e {

enum class Access {
    Full,      // as a new file or folder of the account
    ReadOnly,  // a file that cannot be written; a folder in which nothing can be made or removed
    None,      // a file that cannot even be read
    // A file that cannot be written but, as a deny entry for writing alone leaves it, can still
    // be deleted or replaced; no read-only attribute shows it. Only the account's own tests
    // ask for it: it is not given back.
    WriteDenied,
};

// The seam: path a Windows path; says whether the rights were set. WriteDenied keeps the file's
// bytes, not necessarily its file object.
struct FilePermissions {
    virtual bool Set(const std::string& path, Access access) const = 0;
    // An entry of the file's own, not inherited from its folder, that lets a group read it: what
    // the system's replace keeps and a rename over the file would lose. False where the system
    // keeps no entries of a file's own.
    virtual bool GiveOwnEntry(const std::string& path) const = 0;
    // Whether the file still has that entry of its own.
    virtual bool HasOwnEntry(const std::string& path) const = 0;
};
const FilePermissions& WineFilePermissions();     // file_permissions_wine.cpp
const FilePermissions& WindowsFilePermissions();  // file_permissions_windows.cpp

inline const FilePermissions& Permissions() {
    static const FilePermissions& chosen = testbed::ForThisSystem(WineFilePermissions(), WindowsFilePermissions());
    return chosen;
}

}  // namespace e2e
