// Private memory under Wine, where the Win32 counters answer 0: a Windows process is a Linux
// process whose command line is its Windows path, and /proc (on drive Z:) gives its anonymous
// resident memory.
#include <cstdlib>

#include "files.h"
#include "process_memory.h"

namespace e2e {
namespace {

struct ProcStatus : ProcessMemory {
    SIZE_T PrivateBytes(HANDLE, const std::string& exePath) const override {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
        if (search == INVALID_HANDLE_VALUE) return 0;
        SIZE_T bytes = 0;
        do {
            if (found.cFileName[0] < '1' || found.cFileName[0] > '9') continue;
            const std::string folder = std::string("Z:\\proc\\") + found.cFileName;
            const std::string commandLine = ReadWholeFile(folder + "\\cmdline");
            if (commandLine.compare(0, exePath.size(), exePath) != 0) continue;
            const std::string status = ReadWholeFile(folder + "\\status");
            const size_t at = status.find("RssAnon:");
            if (at != std::string::npos)
                bytes = static_cast<SIZE_T>(std::strtoul(status.c_str() + at + 8, nullptr, 10)) * 1024;
            break;
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return bytes;
    }
};

}  // namespace

const ProcessMemory& WineProcessMemory() {
    static const ProcStatus memory;
    return memory;
}

}  // namespace e2e
