// Drive letters under Wine: links in the prefix's dosdevices folder, made with ln (Wine's file
// system does not follow a name that DefineDosDevice makes).
#include <cstdlib>

#include "drive_mapping.h"
#include "files.h"
#include "unix_command.h"

namespace e2e {
namespace {

std::string Link(char letter) {
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix == nullptr ? std::string()
                             : std::string(prefix) + "/dosdevices/" + static_cast<char>(letter | 0x20) + ":";
}

struct DosDevicesLink : DriveMapping {
    bool Map(char letter, const std::string& folder) const override {
        const std::string link = Link(letter);
        if (link.empty() || folder.size() < 3 || (folder[0] | 0x20) != 'z') return false;
        std::string target = folder.substr(2);  // Z:\work\... is /work/...
        for (char& c : target) {
            if (c == '\\') c = '/';
        }
        // A mark written through the folder's own path shows when the drive leads there.
        const std::string mark = folder + "\\drive-mapping.mark";
        const std::string markThroughDrive = std::string(1, letter) + ":\\drive-mapping.mark";
        WriteWholeFile(mark, "mark");
        const bool mapped = RunUnix("/bin/ln", "-sfn " + Quoted(target) + " " + Quoted(link),
                                    [&] { return FileExists(markThroughDrive); });
        DeleteFileA(mark.c_str());
        return mapped;
    }
    bool Unmap(char letter) const override {
        const std::string link = Link(letter);
        const std::string root = std::string(1, letter) + ":\\";
        return !link.empty() && RunUnix("/bin/rm", "-f " + Quoted(link), [&] { return !FileExists(root); });
    }
};

}  // namespace

const DriveMapping& WineDriveMapping() {
    static const DosDevicesLink mapping;
    return mapping;
}

}  // namespace e2e
