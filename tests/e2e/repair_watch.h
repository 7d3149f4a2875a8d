// A watch inside a started launcher (tests/watch/repair_watch.cpp): what its repair did with the
// calls a hold can refuse, its waits and its lock, read as it happens; the launcher stopped right
// after a refused call until the test lets it go on; and the system's answers Wine cannot give.
#pragma once
#include <windows.h>

#include "processes.h"
#include "repair_watch_block.h"

namespace e2e {

class RepairWatch {
public:
    RepairWatch() = default;
    RepairWatch(const RepairWatch&) = delete;
    RepairWatch& operator=(const RepairWatch&) = delete;
    // Lets a stopped launcher go on.
    ~RepairWatch();
    // Puts the watch into the launcher's process (a thread there loads it); true once it watches.
    bool Attach(const Process& launcher);
    // What the launcher did so far, and the answers the watch gives in the system's place.
    watch::Block& Seen() { return *block_; }
    // The launcher stops right after its next file call that the system refuses with error.
    void StopAtNextRefusal(DWORD error);
    // Waits, bounded, until the launcher has stopped there.
    bool WaitUntilStopped(DWORD timeoutMs = 20000);
    void Resume();

private:
    HANDLE mapping_ = nullptr;
    watch::Block* block_ = nullptr;
    HANDLE stopped_ = nullptr;
    HANDLE resume_ = nullptr;
};

}  // namespace e2e
