// A game folder that holds what the game needs to open, and the box the repair shows when a
// folder lacks some of it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "launcher.h"

namespace e2e {

// The stand-in engine library, a real library built as 32-bit and as 64-bit.
std::string EngineStubDll();
std::string EngineStub64Dll();

// Lays out in folder what the game needs beside Game.ini: the stand-in Game.exe, the stand-in
// engine library named as Game.ini names it (RGSS103J.dll), and Data\Scripts.rxdata. Whether
// all three stand there.
bool LayOutGame(const std::wstring& folder);
bool LayOutGame(const std::string& folder);
// The names that LayOutGame puts at the top of a folder, sorted as FolderEntries sorts them.
std::vector<std::string> GameFileNames();
// The sorted names of a laid-out game folder that holds extra files besides (Game.ini, the launcher).
std::vector<std::string> GameFolderWith(std::vector<std::string> extra);
std::vector<std::wstring> WideGameFolderWith(std::vector<std::wstring> extra);

// One file the repair's box names as missing; error is the system's reason it gives for it,
// ERROR_SUCCESS where it gives none (the file is simply not there).
enum class Needed { Library, Scripts, Player };
struct MissingFile {
    Needed file;
    DWORD error;
};

// The box's text for a game folder that lacks these files (in the box's order), built apart
// from the launcher's own code: the launcher's texts and the system's reasons (FormatMessageA).
std::string MissingFilesBoxText(const std::string& folder, const std::vector<MissingFile>& missing);

// Waits for the box that names the missing files and checks it: caption, text, owned by the
// launcher window, OK only, an icon. Presses OK and waits until it is gone and the window enabled.
void ExpectMissingFilesBox(Launcher& launcher, const std::string& text);

}  // namespace e2e
