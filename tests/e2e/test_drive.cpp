// A test's own drive letter: used as it is when the test command mapped it, else mapped here.
#include "test_drive.h"

#include <windows.h>

#include "drive_mapping.h"
#include "files.h"

namespace e2e {

TestDrive::TestDrive(char letter, const std::string& relative) : letter_(letter) {
    folder_ = ScratchFolder(relative);
    // A mark written through the folder's own path shows when the drive leads there.
    const std::string mark = folder_ + "\\drive.mark";
    WriteWholeFile(mark, "mark");
    // Under Wine the test command maps the drive before the tests start: running Unix programs
    // from the driver can leave Wine unwilling to give this process the foreground. Only a drive
    // that does not lead there yet is mapped here, and then unmapped again at the end.
    ready_ = FileExists(Root() + "\\drive.mark");
    if (!ready_) {
        mapped_ = Drives().Map(letter_, folder_);
        ready_ = mapped_ && FileExists(Root() + "\\drive.mark");
    }
    DeleteFileA(mark.c_str());
    // Programs started from the drive are the test's own, to be ended with it.
    if (ready_) AddScratchArea(Root() + "\\");
}

TestDrive::~TestDrive() {
    RemoveScratchArea(Root() + "\\");
    if (mapped_) Drives().Unmap(letter_);
}

}  // namespace e2e
