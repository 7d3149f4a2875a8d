// Drive letters on Windows: a DOS device name for the session, as subst makes it. Built here,
// run only on Windows.
#include <windows.h>

#include "drive_mapping.h"

namespace e2e {
namespace {

struct DosDeviceName : DriveMapping {
    bool Map(char letter, const std::string& folder) const override {
        const char drive[] = {letter, ':', '\0'};
        return DefineDosDeviceA(0, drive, folder.c_str()) != FALSE;
    }
    bool Unmap(char letter) const override {
        const char drive[] = {letter, ':', '\0'};
        return DefineDosDeviceA(DDD_REMOVE_DEFINITION, drive, nullptr) != FALSE;
    }
};

}  // namespace

const DriveMapping& WindowsDriveMapping() {
    static const DosDeviceName mapping;
    return mapping;
}

}  // namespace e2e
