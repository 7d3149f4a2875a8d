// A watch that the end-to-end tests put into a running launcher (a thread of it loads this
// library): it takes over the launcher's own imports of the file calls a hold can refuse, of its
// waits and of its lock, counts what the launcher does with them in a block the test shares
// (tests/support/repair_watch_block.h), stops the launcher right after a refused call when the
// test asks, so the test acts while the launcher has met a hold and not yet tried again, and
// gives answers Wine cannot be made to give: a replace that fails part-way, a folder without an
// identity, a read of bytes another program has locked. Nothing of the launcher's own code changes.
#include <windows.h>

#include "repair_watch_block.h"
#include "replace_import.h"

namespace {

watch::Block* block = nullptr;
HANDLE stopped = nullptr;
HANDLE resume = nullptr;
HANDLE lastMutex = nullptr;

decltype(&CreateFileA) realCreateFile;
decltype(&ReadFile) realReadFile;
decltype(&DeleteFileA) realDeleteFile;
decltype(&MoveFileExA) realMoveFile;
decltype(&ReplaceFileA) realReplaceFile;
decltype(&GetFileInformationByHandle) realFileInformation;
decltype(&CreateMutexA) realCreateMutex;
decltype(&WaitForSingleObject) realWait;
decltype(&MsgWaitForMultipleObjectsEx) realMessageWait;

bool EndsWith(const char* text, const char* end) {
    const int length = lstrlenA(text), endLength = lstrlenA(end);
    return length >= endLength && lstrcmpiA(text + length - endLength, end) == 0;
}

// Counts a refused call and stops there when the test asked for it; the launcher then goes on
// with the call's own error.
void Seen(BOOL done) {
    if (done) return;
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED) {
        InterlockedIncrement(&block->refusals);
        block->lastRefusal = error;
        if (block->stopError == error && InterlockedExchange(&block->stopArmed, 0) == 1) {
            SetEvent(stopped);
            WaitForSingleObject(resume, 120000);
        }
    }
    SetLastError(error);
}

HANDLE WINAPI WatchedCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE model) {
    HANDLE file = realCreateFile(path, access, share, security, disposition, flags, model);
    Seen(file != INVALID_HANDLE_VALUE);
    return file;
}

BOOL WINAPI WatchedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
    if (block->lockedReads > 0) {
        InterlockedDecrement(&block->lockedReads);
        SetLastError(ERROR_LOCK_VIOLATION);
        Seen(FALSE);
        return FALSE;
    }
    const BOOL done = realReadFile(file, buffer, size, read, overlapped);
    Seen(done);
    return done;
}

BOOL WINAPI WatchedDeleteFile(LPCSTR path) {
    const BOOL done = realDeleteFile(path);
    Seen(done);
    return done;
}

BOOL WINAPI WatchedMoveFile(LPCSTR from, LPCSTR to, DWORD flags) {
    const BOOL done = realMoveFile(from, to, flags);
    if (done && EndsWith(from, ".new")) InterlockedIncrement(&block->swaps);
    Seen(done);
    return done;
}

// What the system documents for a replace that fails part-way, in the worst form it allows:
// 1176 leaves the replaced file gone (moved to the backup name, when one is given) and the
// replacement under its own name; 1177 leaves the replaced file under another name and the
// replacement, under its own, with the replaced file's attributes; 1175 and the errors of a
// volume that cannot replace leave both files as they were.
BOOL StandInReplace(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD outcome) {
    char elsewhere[MAX_PATH * 4];
    wsprintfA(elsewhere, "%s.rf", replaced);
    const DWORD attributes = GetFileAttributesA(replaced);
    if (outcome == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        if (backup != nullptr)
            MoveFileExA(replaced, backup, MOVEFILE_REPLACE_EXISTING);
        else
            DeleteFileA(replaced);
    } else if (outcome == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        MoveFileExA(replaced, backup != nullptr ? backup : elsewhere, MOVEFILE_REPLACE_EXISTING);
        SetFileAttributesA(replacement, attributes);
    }
    SetLastError(outcome);
    return FALSE;
}

BOOL WINAPI WatchedReplaceFile(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID exclude,
                               LPVOID reserved) {
    const DWORD outcome = block->replaceOutcome;
    const BOOL done = outcome != 0 ? StandInReplace(replaced, replacement, backup, outcome)
                                   : realReplaceFile(replaced, replacement, backup, flags, exclude, reserved);
    if (done) InterlockedIncrement(&block->swaps);
    Seen(done);
    return done;
}

BOOL WINAPI WatchedFileInformation(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
    const BOOL done = realFileInformation(file, info);
    if (!done || (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return done;
    switch (block->identity) {
    case watch::kIdentityRefused:
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    case watch::kIdentityAllZeros:
        info->dwVolumeSerialNumber = info->nFileIndexHigh = info->nFileIndexLow = 0;
        return TRUE;
    default:
        return TRUE;
    }
}

HANDLE WINAPI WatchedCreateMutex(LPSECURITY_ATTRIBUTES security, BOOL owned, LPCSTR name) {
    if (name != nullptr) lstrcpynA(block->lockName, name, sizeof block->lockName);
    lastMutex = realCreateMutex(security, owned, name);
    return lastMutex;
}

DWORD WINAPI WatchedWait(HANDLE handle, DWORD milliseconds) {
    const bool lock = handle != nullptr && handle == lastMutex;
    if (lock) InterlockedIncrement(&block->lockWaits);
    const DWORD result = realWait(handle, milliseconds);
    if (lock) InterlockedIncrement(&block->lockWaitsEnded);
    return result;
}

DWORD WINAPI WatchedMessageWait(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wake, DWORD flags) {
    InterlockedIncrement(&block->waits);
    return realMessageWait(count, handles, milliseconds, wake, flags);
}

// Takes over one import; counts it when the launcher has it.
template <typename Function>
void TakeOver(const char* name, Function& real, Function watched) {
    real = reinterpret_cast<Function>(const_cast<void*>(ReplaceImport(name, reinterpret_cast<const void*>(watched))));
    if (real != nullptr) ++block->attached;
}

void Attach() {
    const DWORD self = GetCurrentProcessId();
    char name[96];
    watch::ObjectName(name, self, "Block");
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (mapping == nullptr) return;
    block = static_cast<watch::Block*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(watch::Block)));
    if (block == nullptr) return;
    watch::ObjectName(name, self, "Stopped");
    stopped = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    watch::ObjectName(name, self, "Resume");
    resume = OpenEventA(SYNCHRONIZE, FALSE, name);
    if (stopped == nullptr || resume == nullptr) return;
    TakeOver("CreateFileA", realCreateFile, WatchedCreateFile);
    TakeOver("ReadFile", realReadFile, WatchedReadFile);
    TakeOver("DeleteFileA", realDeleteFile, WatchedDeleteFile);
    TakeOver("MoveFileExA", realMoveFile, WatchedMoveFile);
    TakeOver("ReplaceFileA", realReplaceFile, WatchedReplaceFile);
    TakeOver("GetFileInformationByHandle", realFileInformation, WatchedFileInformation);
    TakeOver("CreateMutexA", realCreateMutex, WatchedCreateMutex);
    TakeOver("WaitForSingleObject", realWait, WatchedWait);
    TakeOver("MsgWaitForMultipleObjectsEx", realMessageWait, WatchedMessageWait);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) Attach();
    return TRUE;
}
