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

// Writes value as digits hex digits, most significant first.
char* PutHex(char* digit, unsigned long long value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        const int nibble = static_cast<int>(value >> shift) & 0xF;
        *digit++ = static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
    }
    return digit;
}

// The repairs of one file are serialised across launchers by a mutex named after the file's
// folder as its volume knows it: the volume's serial number and the folder's file index. Every
// path that leads there (long or short names, a mapped drive and the folder it maps, any letter
// case) gives the same name. The folder, not the file: the file may not exist yet, and each
// repair puts a new file in its place.
HANDLE LockSettings(const char* settingsPath, DWORD& error) {
    // The folder's path with its last backslash, as a drive's root needs it ("R:\").
    char* folderPath = JoinTexts(settingsPath);
    folderPath[TextLength(folderPath) - (sizeof kTexts.game - 1) - (sizeof kTexts.iniExtension - 1)] = '\0';
    HANDLE folder = CreateFileA(folderPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FreeBlock(folderPath);
    if (folder == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL known = GetFileInformationByHandle(folder, &info);
    if (!known) error = GetLastError();
    CloseHandle(folder);
    if (!known) return nullptr;
    char name[sizeof kTexts.repairLockPrefix + 24];
    static_assert(sizeof name <= MAX_PATH);  // the system refuses a longer object name
    CopyMemory(name, kTexts.repairLockPrefix, sizeof kTexts.repairLockPrefix - 1);
    char* digit = PutHex(name + sizeof kTexts.repairLockPrefix - 1, info.dwVolumeSerialNumber, 8);
    digit = PutHex(digit, (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, 16);
    *digit = '\0';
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

// Builds the new file beside the old one and puts it in its place in one step, so a
// reader sees the old file or the new one, never a part of either.
DWORD ReplaceSettings(const char* settingsPath, const SettingsFile& old, const RepairedSettings& repaired) {
    char process[1 + kMostFormattedBytes];  // '.', then the process id
    process[0] = '.';
    wsprintfA(process + 1, kTexts.unsignedFormat, GetCurrentProcessId());
    char* newPath = JoinTexts(settingsPath, process, kTexts.replacementExtension);
    const DWORD attributes = old.attributes & kKeptAttributes;
    HANDLE handle = CreateFileA(newPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = ERROR_SUCCESS;
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        FreeBlock(newPath);
        return error;
    }
    error = WriteAll(handle, repaired.bytes, repaired.size);
    // On the disk before it takes the old file's place.
    if (error == ERROR_SUCCESS && !FlushFileBuffers(handle)) error = GetLastError();
    CloseHandle(handle);
    if (error == ERROR_SUCCESS &&
        !MoveFileExA(newPath, settingsPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) DeleteFileA(newPath);
    FreeBlock(newPath);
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

// ERROR_SUCCESS once Game.ini holds the engine entries, else why it could not be written;
// then the file is as it was.
DWORD RepairSettingsFile(const char* settingsPath) {
    DWORD error = ERROR_SUCCESS;
    HANDLE lock = LockSettings(settingsPath, error);
    if (lock == nullptr) return error;
    SettingsFile old;
    error = ReadSettings(settingsPath, old);
    if (error == ERROR_SUCCESS) {
        const RepairedSettings repaired = RepairSettingsText(old.bytes, old.size, GetACP());
        if (repaired.error != ERROR_SUCCESS) {
            // A text that cannot be rewritten without losing some of it stays as it is.
            error = repaired.error;
        } else if (repaired.bytes == nullptr) {
            // Already right: nothing is written.
        } else if (old.attributes & FILE_ATTRIBUTE_READONLY) {
            error = ERROR_ACCESS_DENIED;
        } else if ((error = CheckWriteAccess(settingsPath, old)) == ERROR_SUCCESS) {
            error = ReplaceSettings(settingsPath, old, repaired);
            if (error == ERROR_ACCESS_DENIED && old.exists) error = RewriteSettingsInPlace(settingsPath, old, repaired);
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
    // A folder without a true 8-bit name is never written: its 8-bit path names another or none.
    const DWORD untrue = RunDirectoryError();
    const DWORD error = untrue != ERROR_SUCCESS ? untrue : RepairSettingsFile(settingsPath);
    if (error != ERROR_SUCCESS)
        ReportActionFailure(kTexts.repairFailedCaption, kTexts.repairFailedIntro, settingsPath, error);
    // A repaired Game.ini alone does not open a game that lacks its files: say which.
    else ReportMissingGameFiles();
    FreeBlock(settingsPath);
}
