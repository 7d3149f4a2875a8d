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
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string full = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

void MakeDirectories(const std::string& path) {
    // Read character by character: a trail byte 0x5C of a double-byte character is no separator.
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i]))) {
            ++i;
        } else if (path[i] == '\\' && i > 2) {
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
        }
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

std::vector<std::string>& ExtraScratchAreas() {
    static std::vector<std::string> areas;
    return areas;
}

// Whether path is folder itself or lies inside it, letters in any case.
bool Within(const std::string& path, std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (folder.empty() || path.size() <= folder.size() || path[folder.size()] != '\\') return false;
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.data(), static_cast<int>(folder.size()),
                          folder.data(), static_cast<int>(folder.size())) == CSTR_EQUAL;
}

}  // namespace

std::string ProgramFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? WindowsPath(value) : std::string();
}

std::string LauncherExe() { return ProgramFromEnvironment("LAUNCHER_EXE"); }
std::string GameStubExe() { return ProgramFromEnvironment("GAME_STUB_EXE"); }

std::string ScratchRoot() {
    std::string root = ProgramFromEnvironment("SCRATCH_ROOT");
    if (root.empty()) {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        root = std::string(temp) + "launcher-e2e";
    }
    return root;
}

std::string ScratchFolder(const std::string& relative) {
    const std::string folder = ScratchRoot() + "\\" + relative;
    RemoveTree(folder);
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
    areas.erase(std::remove(areas.begin(), areas.end(), folder), areas.end());
}

void CopyInto(const std::string& file, const std::string& folder, const std::string& name) {
    CopyFileA(file.c_str(), (folder + "\\" + name).c_str(), FALSE);
}

std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return bytes;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, got);
    std::fclose(in);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WaitForFile(const std::string& path, DWORD timeoutMs) {
    return testbed::WaitUntil([&] { return FileExists(path); }, timeoutMs);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileObject(const std::string& path) {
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
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    DeleteFileA(probe.c_str());
    return true;
}

}  // namespace e2e
