// Reads the private memory of another process, the way the system the tests run on allows.
#pragma once
#include <windows.h>

#include <string>

#include "platform.h"

namespace e2e {

// The seam: the private bytes of the process (opened with PROCESS_QUERY_INFORMATION and
// PROCESS_VM_READ) that runs exePath; 0 when they cannot be read.
struct ProcessMemory {
    virtual SIZE_T PrivateBytes(HANDLE process, const std::string& exePath) const = 0;
};
const ProcessMemory& WineProcessMemory();     // process_memory_wine.cpp
const ProcessMemory& WindowsProcessMemory();  // process_memory_windows.cpp

inline const ProcessMemory& Memory() {
    static const ProcessMemory& chosen = testbed::ForThisSystem(WineProcessMemory(), WindowsProcessMemory());
    return chosen;
}

}  // namespace e2e
