// Files of the tests: the programs under test, scratch game folders, and whole-file reads and writes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Paths of the programs under test, from the environment that ctest sets.
std::string LauncherExe();
std::string GameStubExe();
std::string ProgramFromEnvironment(const char* name);

// The folder that holds every scratch folder of the tests.
std::string ScratchRoot();
// A new, empty folder under the scratch root (relative names may hold subfolders).
std::string ScratchFolder(const std::string& relative);
// Whether path lies under the scratch root or another area the tests made their own (a test
// drive while it is mapped); only there may the tests end programs.
bool InScratchArea(const std::string& path);
void AddScratchArea(const std::string& folder);
void RemoveScratchArea(const std::string& folder);

// A path of this program's code page as the system reads it in every 8-bit call, and back.
// The wide forms below serve names that the code page lacks; the 8-bit ones go through them.
std::wstring WidePath(const std::string& path);
std::string NarrowPath(const std::wstring& path);
// Removes a folder and everything in it.
void RemoveTree(const std::wstring& path);

void CopyInto(const std::string& file, const std::string& folder, const std::string& name);
// The whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);
std::string ReadWholeFile(const std::string& path);
// Whether the whole file was written.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Waits, bounded, until a file stands at path.
bool WaitForFile(const std::string& path, DWORD timeoutMs);

// The lines of a text, split at each LF (a stand-in game's record, for one).
std::vector<std::string> Lines(const std::string& text);
// The names in a folder, sorted, so a test sees that a program leaves nothing of its own behind.
std::vector<std::wstring> FolderEntries(const std::wstring& folder);
std::vector<std::string> FolderEntries(const std::string& folder);
// Which file object a path names (volume and index; "(none)" where nothing is): it stays while
// the file is rewritten where it is, and changes when another file takes its place.
std::string FileObject(const std::string& path);
// Whether a new file can be made in folder (made and removed again).
bool CanCreateIn(const std::string& folder);

}  // namespace e2e
