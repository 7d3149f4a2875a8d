// What the watch inside a launcher (tests/watch/repair_watch.cpp) and the test bed share: a block
// of counts of what the launcher did with the calls a hold can refuse, its waits and its lock, and
// the answers the test has the watch give in the system's place. Named after the launcher's
// process id, so each launcher has its own.
#pragma once
#include <windows.h>

#include <cstdio>

namespace watch {

// How the watch answers the launcher's question for a folder's identity.
enum Identity : LONG {
    kIdentityAsTheSystemGives = 0,
    kIdentityRefused = 1,   // GetFileInformationByHandle fails for a folder, as on some network drives
    kIdentityAllZeros = 2,  // it answers with serial number and file index 0, as some virtual drives do
};

// The launcher's imports the watch takes over: CreateFileA, ReadFile, DeleteFileA, MoveFileExA,
// ReplaceFileA, GetFileInformationByHandle, CreateMutexA, WaitForSingleObject and
// MsgWaitForMultipleObjectsEx.
constexpr LONG kWatchedImports = 9;

struct Block {
    LONG attached;      // imports the watch took over; 0 until it watches
    LONG waits;         // calls of MsgWaitForMultipleObjectsEx: the repair's waits
    LONG refusals;      // file calls refused with 32, 33 or 5
    DWORD lastRefusal;  // the error of the last of them
    LONG swaps;         // new files put in Game.ini's place (ReplaceFileA, or MoveFileExA of a .new file)
    LONG stopArmed;     // 1: the next file call refused with stopError stops the launcher until resumed
    DWORD stopError;
    LONG lockWaits;           // waits for the repair lock begun
    LONG lockWaitsEnded;      // and ended
    char lockName[MAX_PATH];  // the name of the last mutex the launcher made
    LONG identity;            // an Identity
    LONG lockedReads;         // the next this many reads fail with 33, as reads of bytes that another
                              // program has locked do on Windows (Wine lets them through)
    DWORD replaceOutcome;     // 0: the system's replace; else the outcome the stand-in gives (1175, 1176,
                              // 1177, or an error of a volume that cannot replace)
};

// The name of the block's mapping (what "Block") and of its events ("Stopped", "Resume").
inline void ObjectName(char (&name)[96], DWORD processId, const char* what) {
    std::snprintf(name, sizeof name, "LanLingTests.RepairWatch.%lu.%s", static_cast<unsigned long>(processId), what);
}

}  // namespace watch
