// Files of the tests: the programs under test, scratch game folders, and whole-file reads and writes.
#pragma once
#include <windows.h>

#include <string>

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

void CopyInto(const std::string& file, const std::string& folder, const std::string& name);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Waits, bounded, until a file stands at path.
bool WaitForFile(const std::string& path, DWORD timeoutMs);

}  // namespace e2e
