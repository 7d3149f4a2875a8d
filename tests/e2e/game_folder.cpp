// Game folders that hold what the game needs, and the repair's box for those that lack some.
#include "game_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "failure_box.h"
#include "files.h"
#include "system_text.h"

namespace e2e {

std::string EngineStubDll() { return ProgramFromEnvironment("ENGINE_STUB_DLL"); }
std::string EngineStub64Dll() { return ProgramFromEnvironment("ENGINE_STUB64_DLL"); }

// Data is made first, and an existing Data folder is fine since that result is not checked, so the
// scripts file can be written inside it; the && chain stops at the first copy or write that fails
// and leaves the later files unmade, and FALSE lets each copy overwrite a file already there.
bool LayOutGame(const std::wstring& folder) {
    const std::wstring data = folder + L"\\Data";
    CreateDirectoryW(data.c_str(), nullptr);
    return CopyFileW(WidePath(GameStubExe()).c_str(), (folder + L"\\Game.exe").c_str(), FALSE) &&
           CopyFileW(WidePath(EngineStubDll()).c_str(), (folder + L"\\" + WidePath(kTexts.libraryValue)).c_str(),
                     FALSE) &&
           WriteWholeFile(folder + L"\\" + WidePath(kTexts.scriptsValue), "stand-in scripts");
}

bool LayOutGame(const std::string& folder) { return LayOutGame(WidePath(folder)); }

// Only names at the top of the folder: the scripts file is not listed since it lies inside Data,
// and the list is returned unsorted.
std::vector<std::string> GameFileNames() { return {"Data", "Game.exe", kTexts.libraryValue}; }

// The extras are appended and the whole list sorted, so the caller's order does not matter;
// duplicates are kept.
std::vector<std::string> GameFolderWith(std::vector<std::string> extra) {
    std::vector<std::string> names = GameFileNames();
    names.insert(names.end(), extra.begin(), extra.end());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::wstring> WideGameFolderWith(std::vector<std::wstring> extra) {
    for (const std::string& name : GameFileNames()) extra.push_back(WidePath(name));
    std::sort(extra.begin(), extra.end());
    return extra;
}

// Each missing file adds one CR LF line of kind, name, folder and where it was looked for; only a
// library entry says the system folders were searched too, and it also adds the library advice
// once at the end.
std::string MissingFilesBoxText(const std::string& folder, const std::vector<MissingFile>& missing) {
    std::string text = kTexts.missingFilesIntro;
    bool libraryMissing = false;
    for (const MissingFile& m : missing) {
        std::string kind, name, where = kTexts.lookedOnlyInFolder;
        switch (m.file) {
        case Needed::Library:
            kind = kTexts.missingLibrary, name = kTexts.libraryValue, where = kTexts.lookedAlsoInSystemFolders;
            libraryMissing = true;
            break;
        case Needed::Scripts: kind = kTexts.missingScripts, name = kTexts.scriptsValue; break;
        case Needed::Player: kind = kTexts.missingPlayer, name = "Game.exe"; break;
        }
        text += kind + name + kTexts.lookedInFolder + folder + where;
        if (m.error != ERROR_SUCCESS) {
            const std::string reason = testbed::SystemText(m.error, name);
            const std::string number = kTexts.codeLabel + std::to_string(m.error);
            // Where SystemText finds no text, only the number stands, e.g. code label plus "2";
            // otherwise the reason label, the text, a space, then the number.
            text += kTexts.unusableReasonLead + (reason.empty() ? number : kTexts.reasonLabel + reason + " " + number);
        }
        text += "\r\n";
    }
    return text + kTexts.missingFilesAdvice + (libraryMissing ? kTexts.missingLibraryAdvice : "");
}

void ExpectMissingFilesBox(Launcher& launcher, const std::string& text) {
    ExpectActionBox(launcher, kTexts.missingFilesCaption, text);
}

}  // namespace e2e
