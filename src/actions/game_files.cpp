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

// A file at folder, separator and name joined, not a folder of that name.
NeededFile FindFile(const char* folder, const char* separator, const char* name) {
    char* path = JoinTexts(folder, separator, name);
    const DWORD attributes = GetFileAttributesA(path);
    const DWORD error = GetLastError();
    FreeBlock(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Missing(error);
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

}  // namespace

char* DescribeMissingFiles(const GameFiles& files, const char* folder) {
    if (files.library.present && files.scripts.present && files.player.present) return nullptr;
    // Each file's line: what lacks, its name, and where it was looked for. The player's name is
    // taken without the separator that joins it to a folder.
    const struct {
        const NeededFile& file;
        const char* kind;
        const char* name;
        const char* where;
    } lines[] = {{files.library, kTexts.missingLibrary, kTexts.libraryValue, kTexts.lookedAlsoInSystemFolders},
                 {files.scripts, kTexts.missingScripts, kTexts.scriptsValue, kTexts.lookedOnlyInFolder},
                 {files.player, kTexts.missingPlayer, kTexts.playerName + 1, kTexts.lookedOnlyInFolder}};
    char* text = JoinTexts(kTexts.missingFilesIntro);
    for (const auto& line : lines) {
        if (line.file.present) continue;
        // The system's reason, where it gave one, on the same line.
        char* reason = line.file.error != ERROR_SUCCESS ? DescribeSystemError(line.file.error, line.name, kTexts.space)
                                                        : nullptr;
        char* longer = JoinTexts(text, line.kind, line.name, kTexts.lookedInFolder, folder, line.where,
                                 reason != nullptr ? kTexts.unusableReasonLead : kTexts.emptyValue, reason,
                                 kTexts.lineEnd);
        FreeBlock(reason);
        FreeBlock(text);
        text = longer;
    }
    char* advised = JoinTexts(text, kTexts.missingFilesAdvice,
                              files.library.present ? kTexts.emptyValue : kTexts.missingLibraryAdvice);
    FreeBlock(text);
    return advised;
}

GameFiles FindGameFiles(const char* folder) {
    // The scripts, unless the game's data lies in the archive beside Game.exe, which holds them.
    const NeededFile archive = FindFile(folder, kTexts.emptyValue, kTexts.archiveName);
    return {FindLibrary(), archive.present ? archive : FindFile(folder, kTexts.separator, kTexts.scriptsValue),
            FindFile(folder, kTexts.emptyValue, kTexts.playerName)};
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
