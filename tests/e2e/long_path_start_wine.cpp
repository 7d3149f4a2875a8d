// Long-path starts under Wine: Wine 8 refuses to start a program whose path is 260 characters or
// more from a Windows program, but its own loader, run as a Unix program, starts it by its Unix
// path, as a Linux player's file manager does.
#include <cstdlib>

#include "files.h"
#include "long_path_start.h"
#include "unix_command.h"

namespace e2e {
namespace {

struct UnixLoader : LongPathStart {
    bool Start(const std::wstring& program) const override {
        const char* loader = std::getenv("WINELOADER");
        std::string unixPath = NarrowPath(program);
        if (loader == nullptr || unixPath.size() < 3 || (unixPath[0] | 0x20) != 'z') return false;
        unixPath = unixPath.substr(2);  // Z:\work\... is /work/...
        for (char& c : unixPath) {
            if (c == '\\') c = '/';
        }
        return StartUnix(loader, Quoted(unixPath));
    }
};

}  // namespace

const LongPathStart& WineLongPathStart() {
    static const UnixLoader start;
    return start;
}

}  // namespace e2e
