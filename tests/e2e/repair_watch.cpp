// The watch put into a launcher by a thread of the test bed's making there, which loads it.
#include "repair_watch.h"

#include <string>

#include "files.h"
#include "wait_until.h"

namespace e2e {

// The null checks matter because Attach can return early and leave later members null. resume_ is
// signalled before anything is closed, so a launcher held stopped by the watch is let go on before
// this side's view and handles go away.
RepairWatch::~RepairWatch() {
    if (resume_ != nullptr) SetEvent(resume_);
    if (block_ != nullptr) UnmapViewOfFile(block_);
    for (HANDLE handle : {mapping_, stopped_, resume_}) {
        if (handle != nullptr) CloseHandle(handle);
    }
}

// The shared block and both events are made first, each named from the launcher's process id. That
// way they already exist when the library is loaded in that process.
bool RepairWatch::Attach(const Process& launcher) {
    char name[96];
    watch::ObjectName(name, launcher.Id(), "Block");
    // The mapping is backed by the page file (INVALID_HANDLE_VALUE) and is exactly one
    // watch::Block long.
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(watch::Block), name);
    if (mapping_ == nullptr) return false;
    block_ = static_cast<watch::Block*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(watch::Block)));
    if (block_ == nullptr) return false;
    // Zeroing makes attached, stopArmed and the rest start at 0, even if a mapping of the same
    // name already held data.
    ZeroMemory(block_, sizeof(watch::Block));
    watch::ObjectName(name, launcher.Id(), "Stopped");
    // Both events are auto-reset and start unsignalled, so each SetEvent releases one wait and
    // then clears itself.
    stopped_ = CreateEventA(nullptr, FALSE, FALSE, name);
    watch::ObjectName(name, launcher.Id(), "Resume");
    resume_ = CreateEventA(nullptr, FALSE, FALSE, name);
    if (stopped_ == nullptr || resume_ == nullptr) return false;

    // LoadLibraryA lies at the same address in every process of the prefix, as kernel32 does.
    const std::string library = ProgramFromEnvironment("REPAIR_WATCH_DLL");
    // These rights cover allocating and writing the path in the launcher, starting a thread there,
    // and waiting on that thread.
    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                     PROCESS_VM_WRITE | PROCESS_VM_READ | SYNCHRONIZE,
                                 FALSE, launcher.Id());
    if (process == nullptr) return false;
    // library.size() + 1 bytes are allocated and written so that the terminating NUL goes across,
    // which LoadLibraryA needs.
    void* path = VirtualAllocEx(process, nullptr, library.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    HANDLE thread = nullptr;
    if (path != nullptr && WriteProcessMemory(process, path, library.c_str(), library.size() + 1, nullptr)) {
        const auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
        thread = CreateRemoteThread(process, nullptr, 0, load, path, 0, nullptr);
    }
    // The remote thread ends when LoadLibraryA returns. A wait that runs past kPatienceMs counts
    // as not loaded.
    const bool loaded = thread != nullptr && WaitForSingleObject(thread, testbed::kPatienceMs) == WAIT_OBJECT_0;
    if (thread != nullptr) CloseHandle(thread);
    CloseHandle(process);
    // Loading alone is not enough: the block's attached count must equal watch::kWatchedImports.
    return loaded && block_->attached == watch::kWatchedImports;
}

void RepairWatch::StopAtNextRefusal(DWORD error) {
    // stopError is written before stopArmed is set. InterlockedExchange is a full barrier, so
    // whoever reads stopArmed as 1 also sees the error.
    block_->stopError = error;
    InterlockedExchange(&block_->stopArmed, 1);
}

bool RepairWatch::WaitUntilStopped(DWORD timeoutMs) {
    // Because stopped_ is auto-reset, one signal satisfies exactly one wait.
    return WaitForSingleObject(stopped_, timeoutMs) == WAIT_OBJECT_0;
}

void RepairWatch::Resume() { SetEvent(resume_); }

}  // namespace e2e
