// Game repair: put the engine entries of section "Game" of Game.ini right, in one rewrite
// that either completes or leaves the file as it was, and say so when it cannot write.
#include <windows.h>

#include "actions/actions.h"
#include "actions/game_files.h"
#include "actions/settings_repair.h"
#include "actions/system_error.h"
#include "runtime/run_directory.h"
#include "runtime/text.h"
#include "texts.h"

namespace {

// Long enough for any launcher's repair of a settings file to finish.
constexpr DWORD kLockWaitMilliseconds = 10000;
// A settings file is small; a larger file is not read into memory.
constexpr DWORD kLargestSettingsFile = 64 * 1024 * 1024;
// Attributes that the rewritten file takes over from the old one.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Antivirus, indexers and backup clients open a file the moment it is written or renamed and let
// go moments later. A step they refuse is tried again after a wait 10 ms longer than the last:
// at most ten waits, 10 to 100 ms, 550 ms of waiting in one repair.
constexpr DWORD kWaitStep = 10;
constexpr int kMostWaits = 10;
// More than the windows of the launcher's thread.
constexpr int kMostPaintsAtOnce = 8;

// Whether error is what another program's hold on a file gives: a sharing or a lock violation.
bool IsHold(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// Waits ms with the launcher's windows repainted and other programs' sent messages answered;
// clicks, keys and posted messages wait for the message loop.
void WaitRepainting(DWORD ms) {
    const HANDLE noObject[1] = {};  // it waits for messages alone
    const DWORD start = GetTickCount();
    for (DWORD passed = 0; passed < ms; passed = GetTickCount() - start) {
        if (MsgWaitForMultipleObjectsEx(0, noObject, ms - passed, QS_PAINT | QS_SENDMESSAGE, MWMO_INPUTAVAILABLE) !=
            WAIT_OBJECT_0)
            continue;
        // Each window that waits for its paint (the launcher's and its buttons'); a bound, since
        // a paint that leaves its window unpainted comes back at once.
        MSG msg;
        for (int paints = 0; paints < kMostPaintsAtOnce && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
             ++paints)
            DispatchMessageA(&msg);
    }
}

// The waiting one repair has left for holds.
class Patience {
public:
    explicit Patience(int waits) : waitsLeft_(waits) {}
    // True once it has waited after error, a hold, so that the step that met it is tried again;
    // false at once for any other error, and once the waiting is spent.
    bool WaitOut(DWORD error) {
        if (!IsHold(error) || waitsLeft_ == 0) return false;
        --waitsLeft_;
        WaitRepainting((kMostWaits - waitsLeft_) * kWaitStep);
        return true;
    }

private:
    int waitsLeft_;
};

// Writes value as digits hex digits, most significant first.
char* PutHex(char* digit, unsigned long long value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        const int nibble = static_cast<int>(value >> shift) & 0xF;
        *digit++ = static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
    }
    return digit;
}

// The folder's full long path, upper-cased, made a number (64-bit FNV-1a over its UTF-16 units):
// an object's name holds no backslash and at most MAX_PATH characters, however long the path.
unsigned long long PathKey(const char* folderPath) {
    const int units = MultiByteToWideChar(CP_ACP, 0, folderPath, -1, nullptr, 0);
    WCHAR* path = static_cast<WCHAR*>(AllocateBlock(static_cast<unsigned int>(units + 1) * sizeof(WCHAR)));
    DWORD length = static_cast<DWORD>(MultiByteToWideChar(CP_ACP, 0, folderPath, -1, path, units));
    length = length > 0 ? length - 1 : 0;  // without its NUL
    path[length] = L'\0';
    // Short names and the long ones they stand for give one path; where the path cannot be
    // looked up, it counts as it is.
    const DWORD room = GetLongPathNameW(path, nullptr, 0);
    if (room > 0) {
        WCHAR* longPath = static_cast<WCHAR*>(AllocateBlock(room * sizeof(WCHAR)));
        const DWORD longLength = GetLongPathNameW(path, longPath, room);
        if (longLength > 0 && longLength < room) {
            FreeBlock(path);
            path = longPath;
            length = longLength;
        } else {
            FreeBlock(longPath);
        }
    }
    CharUpperBuffW(path, length);
    unsigned long long key = 14695981039346656037ull;
    for (DWORD i = 0; i < length; ++i) key = (key ^ path[i]) * 1099511628211ull;
    FreeBlock(path);
    return key;
}

// The repairs of one file are serialised across launchers by a mutex named after the file's
// folder as its volume knows it: the volume's serial number and the folder's file index. Every
// path that leads there (long or short names, a mapped drive and the folder it maps, any letter
// case) gives the same name. The folder, not the file: the file may not exist yet, and each
// repair puts a new file in its place. A folder whose identity cannot be had, or is all zeros
// (some virtual, cloud and network drives), is named by its full long path instead: any letter
// case and short names still give one name there, another drive mapped onto it another.
HANDLE LockSettings(const char* settingsPath, DWORD& error) {
    // The folder's path with its last backslash, as a drive's root needs it ("R:\").
    char* folderPath = JoinTexts(settingsPath);
    folderPath[TextLength(folderPath) - (sizeof kTexts.game - 1) - (sizeof kTexts.iniExtension - 1)] = '\0';
    HANDLE folder = CreateFileA(folderPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = folder != INVALID_HANDLE_VALUE && GetFileInformationByHandle(folder, &info) &&
                       (info.dwVolumeSerialNumber | info.nFileIndexHigh | info.nFileIndexLow) != 0;
    if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
    char name[sizeof kTexts.repairLockPrefix + 24];
    static_assert(sizeof name <= MAX_PATH);  // the system refuses a longer object name
    CopyMemory(name, kTexts.repairLockPrefix, sizeof kTexts.repairLockPrefix - 1);
    char* digit = name + sizeof kTexts.repairLockPrefix - 1;
    if (known) {
        digit = PutHex(digit, info.dwVolumeSerialNumber, 8);
        digit = PutHex(digit, (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, 16);
    } else {
        digit = PutHex(digit, PathKey(folderPath), 16);
    }
    *digit = '\0';
    FreeBlock(folderPath);
    HANDLE lock = CreateMutexA(nullptr, FALSE, name);
    if (lock == nullptr) {
        error = GetLastError();
        return nullptr;
    }
    // An abandoned lock is ours all the same: its holder ended before it could write.
    if (WaitForSingleObject(lock, kLockWaitMilliseconds) == WAIT_TIMEOUT) {
        CloseHandle(lock);
        error = WAIT_TIMEOUT;
        return nullptr;
    }
    return lock;
}

// The settings file as it is now. A missing file reads as empty.
struct SettingsFile {
    bool exists;
    DWORD attributes;
    char* bytes;
    DWORD size;
};

DWORD ReadSettings(const char* settingsPath, SettingsFile& file) {
    file = {false, 0, nullptr, 0};
    // Others may read it meanwhile, nobody may write it.
    HANDLE handle = CreateFileA(settingsPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    }
    DWORD error = ERROR_SUCCESS;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        error = GetLastError();
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = ERROR_ACCESS_DENIED;
    } else if (info.nFileSizeHigh != 0 || info.nFileSizeLow > kLargestSettingsFile) {
        error = ERROR_FILE_TOO_LARGE;
    } else {
        file.exists = true;
        file.attributes = info.dwFileAttributes;
        file.size = info.nFileSizeLow;
        file.bytes = static_cast<char*>(AllocateBlock(file.size + 1));
        DWORD read = 0;
        if (!ReadFile(handle, file.bytes, file.size, &read, nullptr)) {
            error = GetLastError();
        } else if (read != file.size) {
            error = ERROR_READ_FAULT;
        }
    }
    CloseHandle(handle);
    if (error != ERROR_SUCCESS) {
        FreeBlock(file.bytes);
        file = {false, 0, nullptr, 0};
    }
    return error;
}

DWORD WriteAll(HANDLE handle, const char* bytes, DWORD size) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes, size, &written, nullptr)) return GetLastError();
    return written == size ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// Replacing a file needs only the right to delete it, so the swap would replace a file that the
// player protected against writing, and the new file would take the folder's permissions. The
// player's own right to write the file is asked first: a protected file stays as it is.
DWORD CheckWriteAccess(const char* settingsPath, const SettingsFile& old) {
    if (!old.exists) return ERROR_SUCCESS;
    HANDLE handle = CreateFileA(settingsPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(handle);
    return ERROR_SUCCESS;
}

// The files a repair puts beside Game.ini: the new one, and the old one while the system's
// replace moves it out of the way. Both carry the process id, so no two launchers share them.
struct Beside {
    char* replacement;  // Game.ini.<process id>.new
    char* backup;       // Game.ini.<process id>.old
};

Beside BesideSettings(const char* settingsPath) {
    char process[1 + kMostFormattedBytes];  // '.', then the process id
    process[0] = '.';
    wsprintfA(process + 1, kTexts.unsignedFormat, GetCurrentProcessId());
    return {JoinTexts(settingsPath, process, kTexts.replacementExtension),
            JoinTexts(settingsPath, process, kTexts.backupExtension)};
}

// Writes the new file and flushes it to the disk before it takes the old one's place.
DWORD WriteBeside(const char* path, DWORD attributes, const RepairedSettings& repaired) {
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD error = WriteAll(handle, repaired.bytes, repaired.size);
    if (error == ERROR_SUCCESS && !FlushFileBuffers(handle)) error = GetLastError();
    CloseHandle(handle);
    return error;
}

// Errors of the system's replace that say the volume cannot do it, or that there is no old file
// to replace after all: a rename over the old file takes its place.
bool CannotReplace(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER ||
           error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_FILE_NOT_FOUND;
}

// One try at putting the new file in Game.ini's place in one step, so a reader sees the old file
// or the new one, never a part of either. An existing file is replaced as the system replaces a
// document, which keeps its permissions, owner, streams and short name.
DWORD Swap(const char* settingsPath, const Beside& beside, bool exists) {
    if (exists) {
        if (ReplaceFileA(settingsPath, beside.replacement, beside.backup, 0, nullptr, nullptr)) return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        if (!CannotReplace(error)) return error;
    }
    if (MoveFileExA(beside.replacement, settingsPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ERROR_SUCCESS;
    return GetLastError();
}

// A replace that fails part-way may leave Game.ini missing: the old file under the backup name
// (1177), or gone with the new file still beside it (1176). The old file goes back; where it is
// gone, the new one takes its place. True when Game.ini then holds the new file.
bool PutBack(const char* settingsPath, const Beside& beside) {
    if (GetFileAttributesA(settingsPath) != INVALID_FILE_ATTRIBUTES) return false;
    if (MoveFileExA(beside.backup, settingsPath, 0)) return false;
    return MoveFileExA(beside.replacement, settingsPath, 0) != FALSE;
}

// Whether another program holds the file at path: the answer of the system to an open that asks
// for the right to delete it and shares everything.
DWORD HoldOn(const char* path) {
    HANDLE handle = CreateFileA(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(handle);
    return ERROR_SUCCESS;
}

// Removes what the repair put beside Game.ini; false when another program still holds some of it.
bool RemoveBeside(const Beside& beside, Patience& patience) {
    bool gone = true;
    const char* const paths[] = {beside.replacement, beside.backup};
    for (const char* path : paths) {
        while (!DeleteFileA(path)) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND) break;
            if (!patience.WaitOut(error)) {
                gone = false;
                break;
            }
        }
    }
    return gone;
}

// Builds the new file beside the old one and puts it in its place. Game.ini ends holding the old
// bytes or the new ones, never missing, with nothing beside it but what another program still
// holds (then left is set).
DWORD ReplaceSettings(const char* settingsPath, const SettingsFile& old, const RepairedSettings& repaired,
                      const Beside& beside, Patience& patience, bool& left) {
    DWORD error;
    while ((error = WriteBeside(beside.replacement, old.attributes & kKeptAttributes, repaired)) != ERROR_SUCCESS &&
           patience.WaitOut(error)) {
    }
    // The swap, tried again while a hold refuses it.
    while (error == ERROR_SUCCESS) {
        error = Swap(settingsPath, beside, old.exists);
        if (error == ERROR_SUCCESS || PutBack(settingsPath, beside)) {
            error = ERROR_SUCCESS;
            break;
        }
        // A rename over a held file is refused as if the file were protected (5); the files
        // themselves tell a hold apart.
        if (!IsHold(error)) {
            const char* const paths[] = {settingsPath, beside.replacement};
            for (const char* path : paths) {
                const DWORD hold = HoldOn(path);
                if (IsHold(hold)) error = hold;
            }
        }
        if (patience.WaitOut(error)) error = ERROR_SUCCESS;
    }
    // The old file and the new one are not removed while Game.ini is missing.
    if (!old.exists || GetFileAttributesA(settingsPath) != INVALID_FILE_ATTRIBUTES)
        left = !RemoveBeside(beside, patience);
    return error;
}

// For a folder that cannot be written and a file that can: rewrites the file where it is.
// Room for the new size is taken first, so a full disk fails before a byte changes; a
// write that fails after that puts the old bytes back.
DWORD RewriteSettingsInPlace(const char* settingsPath, const SettingsFile& old, const RepairedSettings& repaired) {
    HANDLE handle = CreateFileA(settingsPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD first = 0;  // bytes before it stay as they are
    while (first < old.size && first < repaired.size && old.bytes[first] == repaired.bytes[first]) ++first;
    DWORD error = ERROR_SUCCESS;
    if (repaired.size > old.size && (SetFilePointer(handle, static_cast<LONG>(repaired.size), nullptr, FILE_BEGIN) ==
                                         INVALID_SET_FILE_POINTER ||
                                     !SetEndOfFile(handle))) {
        error = GetLastError();
    }
    if (error == ERROR_SUCCESS) {
        SetFilePointer(handle, static_cast<LONG>(first), nullptr, FILE_BEGIN);
        error = WriteAll(handle, repaired.bytes + first, repaired.size - first);
        if (error == ERROR_SUCCESS) {
            SetFilePointer(handle, static_cast<LONG>(repaired.size), nullptr, FILE_BEGIN);
            if (!SetEndOfFile(handle) || !FlushFileBuffers(handle)) error = GetLastError();
        }
        if (error != ERROR_SUCCESS) {
            SetFilePointer(handle, static_cast<LONG>(first), nullptr, FILE_BEGIN);
            WriteAll(handle, old.bytes + first, old.size - first);
        }
    }
    if (error != ERROR_SUCCESS) {
        SetFilePointer(handle, static_cast<LONG>(old.size), nullptr, FILE_BEGIN);
        SetEndOfFile(handle);
    }
    CloseHandle(handle);
    return error;
}

// Writes the repaired text: beside the file and swapped in, or, where the folder refuses the new
// file or the old one refuses to be moved aside, into the file where it is.
DWORD WriteSettings(const char* settingsPath, const SettingsFile& old, const RepairedSettings& repaired,
                    const Beside& beside, Patience& patience, bool& left) {
    DWORD error;
    while ((error = CheckWriteAccess(settingsPath, old)) != ERROR_SUCCESS && patience.WaitOut(error)) {
    }
    if (error != ERROR_SUCCESS) return error;
    error = ReplaceSettings(settingsPath, old, repaired, beside, patience, left);
    if ((error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED) && old.exists) {
        while ((error = RewriteSettingsInPlace(settingsPath, old, repaired)) != ERROR_SUCCESS &&
               patience.WaitOut(error)) {
        }
    }
    return error;
}

// ERROR_SUCCESS once Game.ini holds the engine entries, else why it could not be written;
// then the file is as it was. left is set when another program holds a file the repair put
// beside it past the repair's waiting.
DWORD RepairSettingsFile(const char* settingsPath, const Beside& beside, bool& left) {
    DWORD error = ERROR_SUCCESS;
    HANDLE lock = LockSettings(settingsPath, error);
    if (lock == nullptr) return error;
    Patience patience(kMostWaits);
    SettingsFile old;
    while ((error = ReadSettings(settingsPath, old)) != ERROR_SUCCESS && patience.WaitOut(error)) {
    }
    if (error == ERROR_SUCCESS) {
        const RepairedSettings repaired = RepairSettingsText(old.bytes, old.size, GetACP());
        if (repaired.error != ERROR_SUCCESS) {
            // A text that cannot be rewritten without losing some of it stays as it is.
            error = repaired.error;
        } else if (repaired.bytes == nullptr) {
            // Already right: nothing is written.
        } else if (old.attributes & FILE_ATTRIBUTE_READONLY) {
            error = ERROR_ACCESS_DENIED;
        } else {
            error = WriteSettings(settingsPath, old, repaired, beside, patience, left);
        }
        FreeBlock(repaired.bytes);
    }
    FreeBlock(old.bytes);
    ReleaseMutex(lock);
    CloseHandle(lock);
    return error;
}

}  // namespace

void RepairGame() {
    char* runDirectory = GetRunDirectory();
    char* settingsPath = JoinTexts(runDirectory, kTexts.separator, kTexts.game, kTexts.iniExtension);
    if (runDirectory != nullptr) FreeBlock(runDirectory);
    const Beside beside = BesideSettings(settingsPath);
    bool left = false;
    // A folder without a true 8-bit name is never written: its 8-bit path names another or none.
    const DWORD untrue = RunDirectoryError();
    const DWORD error = untrue != ERROR_SUCCESS ? untrue : RepairSettingsFile(settingsPath, beside, left);
    if (error != ERROR_SUCCESS)
        ReportActionFailure(kTexts.repairFailedCaption, kTexts.repairFailedIntro, settingsPath, error);
    // A repaired Game.ini alone does not open a game that lacks its files: say which.
    else ReportMissingGameFiles();
    // What another program held past the repair's waiting goes once the box has been read.
    if (left) {
        Patience none(0);
        RemoveBeside(beside, none);
    }
    FreeBlock(beside.replacement);
    FreeBlock(beside.backup);
    FreeBlock(settingsPath);
}
