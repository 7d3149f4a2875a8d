// Scratch folders and whole files, read and written the plain way.
#include "files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "wait_until.h"

namespace e2e {
namespace {

// ctest hands Unix paths; under Wine the whole file system is drive Z:.
std::string WindowsPath(std::string path) {
    // A Unix path gains the Z: drive and every slash becomes a backslash. For example, "/tmp/e2e"
    // becomes "Z:\tmp\e2e"; a Windows path only has its slashes turned.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

void MakeDirectories(const std::string& path) {
    // Read character by character: a trail byte 0x5C of a double-byte character is no separator.
    for (size_t i = 0; i < path.size(); ++i) {
        // A lead byte takes the next byte with it, so that byte is never seen as a separator. Each
        // folder before a backslash past the drive part (i > 2) is made, and a failure because it
        // already exists is ignored.
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i]))) {
            ++i;
        } else if (path[i] == '\\' && i > 2) {
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
        }
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

// A function-local static, built on first use and kept for the whole run, holds the folders added
// by AddScratchArea.
std::vector<std::string>& ExtraScratchAreas() {
    static std::vector<std::string> areas;
    return areas;
}

// Whether path is folder itself or lies inside it, letters in any case.
bool Within(const std::string& path, std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    // path must be longer than folder and have a backslash right after it, so "C:\a\bc" is not
    // within "C:\a\b". Trailing backslashes of folder are stripped first.
    if (folder.empty() || path.size() <= folder.size() || path[folder.size()] != '\\') return false;
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.data(), static_cast<int>(folder.size()),
                          folder.data(), static_cast<int>(folder.size())) == CSTR_EQUAL;
}

}  // namespace

std::wstring WidePath(const std::string& path) {
    // The first call only measures; the second fills a string of that size. An empty path gives
    // size 0 and an empty result.
    const int size = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
    return wide;
}

std::string NarrowPath(const std::wstring& path) {
    const int size = WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

// Depth first: the contents of each folder go before the folder itself, since RemoveDirectoryW
// removes only an empty folder. The read-only attribute is cleared so that DeleteFileW can remove
// such files. Failures are ignored.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring full = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

std::string ProgramFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives an empty string, which ScratchRoot takes as "not set".
    return value ? WindowsPath(value) : std::string();
}

std::string LauncherExe() { return ProgramFromEnvironment("LAUNCHER_EXE"); }
std::string GameStubExe() { return ProgramFromEnvironment("GAME_STUB_EXE"); }

std::string ScratchRoot() {
    std::string root = ProgramFromEnvironment("SCRATCH_ROOT");
    // Without SCRATCH_ROOT, the root is a "launcher-e2e" folder in the temporary path.
    if (root.empty()) {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        root = std::string(temp) + "launcher-e2e";
    }
    return root;
}

std::string ScratchFolder(const std::string& relative) {
    const std::string folder = ScratchRoot() + "\\" + relative;
    // By its wide name, so that a folder left by a test of another code page goes too.
    RemoveTree(WidePath(folder));
    MakeDirectories(folder);
    return folder;
}

bool InScratchArea(const std::string& path) {
    if (Within(path, ScratchRoot())) return true;
    const std::vector<std::string>& areas = ExtraScratchAreas();
    return std::any_of(areas.begin(), areas.end(), [&](const std::string& area) { return Within(path, area); });
}

void AddScratchArea(const std::string& folder) { ExtraScratchAreas().push_back(folder); }

void RemoveScratchArea(const std::string& folder) {
    std::vector<std::string>& areas = ExtraScratchAreas();
    // Removes every entry equal to folder, compared exactly and case-sensitively, unlike Within.
    areas.erase(std::remove(areas.begin(), areas.end(), folder), areas.end());
}

void CopyInto(const std::string& file, const std::string& folder, const std::string& name) {
    // An existing file of that name is overwritten. A failed copy is not reported.
    CopyFileA(file.c_str(), (folder + "\\" + name).c_str(), FALSE);
}

std::string ReadWholeFile(const std::wstring& path) {
    std::string bytes;
    // Read and write sharing lets a file that another process holds open for writing still be
    // read. A file that cannot be opened gives an empty string, the same as an empty file.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

std::string ReadWholeFile(const std::string& path) { return ReadWholeFile(WidePath(path)); }

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS empties or makes the file. The result is true only when every byte was
    // written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    CloseHandle(file);
    return whole;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    return WriteWholeFile(WidePath(path), bytes);
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WaitForFile(const std::string& path, DWORD timeoutMs) {
    return testbed::WaitUntil([&] { return FileExists(path); }, timeoutMs);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits on '\n': "a\n\nb" gives "a", "", "b". A final newline adds no empty line, and a '\r'
    // stays at the end of its line.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Sorted by wide character value, so the order does not depend on the order the system lists
    // them in.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::wstring& name : FolderEntries(WidePath(folder))) names.push_back(NarrowPath(name));
    return names;
}

std::string FileObject(const std::string& path) {
    // Asking for no access, with backup semantics, opens folders too and leaves the file's
    // contents alone. The result is volume serial number and file index, so a file replaced under
    // the same name shows a new value. It is "(none)" when the path cannot be opened.
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!known) return "(none)";
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
}

bool CanCreateIn(const std::string& folder) {
    const std::string probe = folder + "\\probe";
    // CREATE_NEW also fails when a "probe" file already exists there, which then reads as "cannot
    // create".
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    DeleteFileA(probe.c_str());
    return true;
}

}  // namespace e2e
