// Maps a drive letter onto a folder for a test, the way the system the tests run on allows.
#pragma once
#include <string>

#include "platform.h"

namespace e2e {

// The seam: letter is 'A'..'Z', folder a Windows path; both calls say whether they took.
struct DriveMapping {
    virtual bool Map(char letter, const std::string& folder) const = 0;
    virtual bool Unmap(char letter) const = 0;
};
const DriveMapping& WineDriveMapping();     // drive_mapping_wine.cpp
const DriveMapping& WindowsDriveMapping();  // drive_mapping_windows.cpp

inline const DriveMapping& Drives() {
    static const DriveMapping& chosen = testbed::ForThisSystem(WineDriveMapping(), WindowsDriveMapping());
    return chosen;
}

}  // namespace e2e
