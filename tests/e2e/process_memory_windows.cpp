// Private memory on Windows: the process's own counters. Built here, run only on Windows.
#include <windows.h>
#include <psapi.h>

#include "process_memory.h"

namespace e2e {
namespace {

struct MemoryCounters : ProcessMemory {
    SIZE_T PrivateBytes(HANDLE process, const std::string&) const override {
        PROCESS_MEMORY_COUNTERS_EX memory = {};
        memory.cb = sizeof memory;
        if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
            return 0;
        return memory.PrivateUsage;
    }
};

}  // namespace

const ProcessMemory& WindowsProcessMemory() {
    static const MemoryCounters memory;
    return memory;
}

}  // namespace e2e
