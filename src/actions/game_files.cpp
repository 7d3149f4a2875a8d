// What the game needs beside Game.ini: the engine library, the scripts and the player, looked
// for where the game's player looks for them, and named in a box when one lacks.
#include "actions/game_files.h"

#include <windows.h>

#include "actions/system_error.h"
#include "runtime/run_directory.h"
#include "runtime/text.h"
#include "texts.h"

namespace {

// Errors that only say the file is not there, which the box's line says already.
bool IsAbsence(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_MOD_NOT_FOUND;
}

NeededFile Missing(DWORD error) { return {false, IsAbsence(error) ? ERROR_SUCCESS : error}; }

// A file at path, not a folder of that name.
NeededFile FindFile(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Missing(GetLastError());
    return {(attributes & FILE_ATTRIBUTE_DIRECTORY) == 0, ERROR_SUCCESS};
}

// The game loads the library by name from this folder with this current directory, so the
// system's search asked from here (same 32-bit kind, same folder, same current directory, the
// same redirection to the 32-bit system folder) finds what the game's load finds.
NeededFile FindLibrary() {
    // The loader's own search and checks (a 64-bit or broken file fails as for the game), no library code run.
    // The flag's flaw, a later plain load finding the module uninitialised, cannot arise: it is unloaded at once.
    // The error mode set at start-up keeps the system's box for a broken image away.
    HMODULE library = LoadLibraryExA(kTexts.libraryValue, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (library == nullptr) return Missing(GetLastError());
    FreeLibrary(library);
    return {true, ERROR_SUCCESS};
}

// The scripts, unless the game's data lies in the archive beside Game.exe, which holds them.
NeededFile FindScripts(const char* folder) {
    char* archive = JoinTexts(folder, kTexts.archiveName);
    const NeededFile inArchive = FindFile(archive);
    FreeBlock(archive);
    if (inArchive.present) return inArchive;
    char* scripts = JoinTexts(folder, kTexts.separator, kTexts.scriptsValue);
    const NeededFile found = FindFile(scripts);
    FreeBlock(scripts);
    return found;
}

// text with the line of a missing file put behind it (the old text released); text itself when
// the file is there.
char* AddLine(char* text, const NeededFile& file, const char* kind, const char* name, const char* folder,
              const char* where) {
    if (file.present) return text;
    char* reason = file.error != ERROR_SUCCESS ? DescribeSystemError(file.error, name, kTexts.space) : nullptr;
    char* longer = JoinTexts(text, kind, name, kTexts.lookedInFolder, folder, where,
                             reason != nullptr ? kTexts.unusableReasonLead : kTexts.emptyValue, reason, kTexts.lineEnd);
    FreeBlock(reason);
    FreeBlock(text);
    return longer;
}

}  // namespace

char* DescribeMissingFiles(const GameFiles& files, const char* folder) {
    if (files.library.present && files.scripts.present && files.player.present) return nullptr;
    char* text = JoinTexts(kTexts.missingFilesIntro);
    text = AddLine(text, files.library, kTexts.missingLibrary, kTexts.libraryValue, folder,
                   kTexts.lookedAlsoInSystemFolders);
    text = AddLine(text, files.scripts, kTexts.missingScripts, kTexts.scriptsValue, folder, kTexts.lookedOnlyInFolder);
    // The player's name without the separator that joins it to a folder.
    text = AddLine(text, files.player, kTexts.missingPlayer, kTexts.playerName + 1, folder, kTexts.lookedOnlyInFolder);
    char* advised = JoinTexts(text, kTexts.missingFilesAdvice,
                              files.library.present ? kTexts.emptyValue : kTexts.missingLibraryAdvice);
    FreeBlock(text);
    return advised;
}

GameFiles FindGameFiles(const char* folder) {
    char* player = JoinTexts(folder, kTexts.playerName);
    const GameFiles files = {FindLibrary(), FindScripts(folder), FindFile(player)};
    FreeBlock(player);
    return files;
}

void ReportMissingGameFiles() {
    char* folder = GetRunDirectory();
    const GameFiles files = FindGameFiles(folder);
    // A drive's root is its run directory "R:" and shows as "R:\".
    char* shown = folder != nullptr && IsBareDrive(folder) ? JoinTexts(folder, kTexts.separator) : CopyText(folder);
    char* text = DescribeMissingFiles(files, shown);
    if (text != nullptr) ShowActionWarning(kTexts.missingFilesCaption, text);
    FreeBlock(text);
    FreeBlock(shown);
    FreeBlock(folder);
}
