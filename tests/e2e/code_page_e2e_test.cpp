// Game folders whose names the system's code page may lack, under each code page the test
// runs in: both buttons act on the launcher's own folder, and never on its look-alike
// neighbour "cafe". This program is an 8-bit one too, so every name that may not be ASCII is
// made and read through the wide calls. Settings files whose headers the code page decides
// are repaired as the system's profile reader reads them.
#include "driver.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

using namespace e2e;

namespace {

// 8-bit text as this code page reads it: a path as the system opens it, and the launcher's
// code page 936 texts as the system shows them, here as in the launcher.
std::wstring Shown(const std::string& bytes) { return WidePath(bytes); }

std::wstring WideTextOf(HWND window) {
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

// The same file by its long name, whichever name it was given by; empty when there is none.
std::wstring LongPath(const std::wstring& path) {
    wchar_t buffer[2048] = {};
    const DWORD length = GetLongPathNameW(path.c_str(), buffer, 2048);
    return length > 0 && length < 2048 ? std::wstring(buffer) : std::wstring();
}

// For a failure message: the wide text in UTF-8, as the log is read.
std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// The stand-in games running from the test's scratch area, by the long names of their program
// files. A Game.exe from anywhere else (a player's own game) is none of the test's concern.
std::vector<std::wstring> RunningGames() {
    std::vector<std::wstring> games;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return games;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"Game.exe") != 0) continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        wchar_t image[2048] = {};
        DWORD length = 2048;
        // Judged by the long name: the launcher may have started the game by its short one.
        const std::wstring game = QueryFullProcessImageNameW(process, 0, image, &length) ? LongPath(image) : L"";
        if (!game.empty() && InScratchArea(NarrowPath(game))) games.push_back(game);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return games;
}

// A launcher (or a program standing in for it) started by its wide path.
class WideProcess {
public:
    WideProcess(const WideProcess&) = delete;
    WideProcess& operator=(const WideProcess&) = delete;
    WideProcess() = default;
    ~WideProcess() {
        if (info_.hProcess == nullptr) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, kPatienceMs);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
    bool Start(const std::wstring& exe, const std::wstring& currentDirectory) {
        std::wstring commandLine = L"\"" + exe + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            currentDirectory.c_str(), &startup, &info_))
            return false;
        window = WaitForWindow(info_.dwProcessId, kLauncherClass, kPatienceMs);
        if (window != nullptr) WaitForInputIdle(info_.hProcess, kPatienceMs);
        return window != nullptr;
    }
    DWORD WaitForExit(DWORD timeoutMs) {
        if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }
    DWORD Id() const { return info_.dwProcessId; }
    // The button whose caption this code page shows for the launcher's code page 936 caption.
    HWND Button(const char* caption) const {
        for (HWND child : Children(window)) {
            if (WideTextOf(child) == Shown(caption)) return child;
        }
        return nullptr;
    }
    HWND window = nullptr;

private:
    PROCESS_INFORMATION info_ = {};
};

// A box as this code page shows it.
struct WideBox {
    HWND box = nullptr;
    std::wstring caption;
    std::wstring text;
};

bool WaitForWideBox(DWORD processId, DWORD timeoutMs, WideBox& view) {
    MessageBoxView box;
    if (!WaitForMessageBox(processId, timeoutMs, box)) return false;
    view.box = box.box;
    view.caption = WideTextOf(box.box);
    view.text = WideTextOf(GetDlgItem(box.box, 0xFFFF));
    return true;
}

void CloseBox(const WideBox& view) {
    MessageBoxView box;
    box.box = view.box;
    PressOk(box);
}

// The code page this run is for, when the test command names one.
TEST(CodePage, IsTheOneThisRunIsFor) {
    const char* expected = std::getenv("EXPECTED_CODE_PAGE");
    if (expected == nullptr) GTEST_SKIP() << "no code page named: the run is in code page " << GetACP();
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

const std::string kStaleSettings = "[Game]\r\nLibrary=old.dll\r\n";
const std::string kRepairedSettings = "[Game]\r\n" + EngineLines();
const std::string kNeighbourSettings = "[Game]\r\nLibrary=neighbour.dll\r\nTitle=cafe\r\n";

struct Folder {
    const char* name;
    const wchar_t* folder;
};

void PrintTo(const Folder& c, std::ostream* out) { *out << c.name; }

const Folder kFolders[] = {
    {"Ascii", L"game"},
    {"Chinese", L"\u5c9a\u7fce"},               // 岚翎
    {"Japanese", L"\u30b2\u30fc\u30e0"},         // ゲーム
    {"Korean", L"\uac8c\uc784"},                 // 게임
    {"Accented", L"caf\u00e9"},                  // café, whose look-alike is the neighbour cafe
    {"Emoji", L"game\U0001F3AE"},                // game🎮
    {"Devanagari", L"\u0916\u0947\u0932"},       // खेल
};

// A game folder with the launcher, the stand-in game and a stale Game.ini (and, unless told
// otherwise, what the game needs, so that a repair there says nothing), beside a neighbour
// "cafe" with a game and a Game.ini of its own.
class GameFolders : public ::testing::Test {
protected:
    void MakeFolders(const std::string& area, const wchar_t* name, const std::string& launcher,
                     bool whatTheGameNeeds = true) {
        areaA_ = ScratchFolder(area);
        area_ = Shown(areaA_);  // the scratch root is ASCII; ScratchFolder made it anew and empty
        folder_ = area_ + L"\\" + name;
        neighbour_ = area_ + L"\\cafe";
        for (const std::wstring& folder : {folder_, neighbour_}) {
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << Utf8(folder);
            ASSERT_TRUE(CopyFileW(Shown(launcher).c_str(), (folder + L"\\launcher.exe").c_str(), FALSE));
            ASSERT_TRUE(CopyFileW(Shown(GameStubExe()).c_str(), (folder + L"\\Game.exe").c_str(), FALSE));
        }
        ASSERT_TRUE(WriteWholeFile(folder_ + L"\\Game.ini", kStaleSettings));
        if (whatTheGameNeeds) {
            ASSERT_TRUE(LayOutGame(folder_));
        }
        ASSERT_TRUE(WriteWholeFile(neighbour_ + L"\\Game.ini", kNeighbourSettings));
        record_ = areaA_ + "\\record.txt";
        SetEnvironmentVariableA("GAME_STUB_RECORD", record_.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA("GAME_STUB_RECORD", nullptr);
        CloseStandInGames();
        if (!area_.empty()) RemoveTree(area_);
    }
    // Nothing of the neighbour changed, and no game of it ever ran.
    void ExpectNeighbourUntouched() {
        EXPECT_EQ(ReadWholeFile(neighbour_ + L"\\Game.ini"), kNeighbourSettings) << "the neighbour's Game.ini was written";
        EXPECT_EQ(FolderEntries(neighbour_), (std::vector<std::wstring>{L"Game.exe", L"Game.ini", L"launcher.exe"}));
        for (const std::wstring& game : RunningGames()) {
            EXPECT_NE(game, LongPath(neighbour_ + L"\\Game.exe")) << "the neighbour's game was started";
        }
    }

    std::string areaA_;
    std::wstring area_, folder_, neighbour_;
    std::string record_;
};

class FolderNames : public GameFolders, public ::testing::WithParamInterface<Folder> {};

// One cell of the table: both buttons in one folder under this run's code page.
TEST_P(FolderNames, BothButtonsActOnTheLaunchersOwnFolderOnly) {
    const Folder& c = GetParam();
    MakeFolders(std::string("code-page\\") + c.name, c.folder, LauncherExe());
    // Wine always makes short names up; a Windows drive may make none, and then a name the code
    // page cannot spell gets the box that NoShortNames checks.
    wchar_t shortName[2048] = {};
    GetShortPathNameW(folder_.c_str(), shortName, 2048);
    const std::wstring name = c.folder;
    const bool plainLetters = name.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz") == std::wstring::npos;
    if (folder_ == shortName && !plainLetters) GTEST_SKIP() << "this drive makes no short names";
    std::string repairOutcome = "this folder's Game.ini repaired", loadOutcome = "this folder's game started";

    WideProcess launcher;
    ASSERT_TRUE(launcher.Start(folder_ + L"\\launcher.exe", area_)) << Utf8(folder_);
    HWND repair = launcher.Button(kRepairCaption);
    HWND load = launcher.Button(kLoadCaption);
    ASSERT_NE(repair, nullptr);
    ASSERT_NE(load, nullptr);

    WideBox box;
    if (!SendBounded(repair, BM_CLICK, 0, 0) && WaitForWideBox(launcher.Id(), kPatienceMs, box)) {
        repairOutcome = "box: " + Utf8(box.text.substr(box.text.rfind(L'\n') + 1));
        CloseBox(box);
    }
    SendBounded(launcher.window, WM_NULL, 0, 0);
    const std::string settings = ReadWholeFile(folder_ + L"\\Game.ini");
    if (repairOutcome[0] != 'b' && settings != kRepairedSettings) repairOutcome = "this folder's Game.ini unchanged";
    if (ReadWholeFile(neighbour_ + L"\\Game.ini") != kNeighbourSettings) repairOutcome += ", the neighbour's repaired";
    EXPECT_EQ(settings, kRepairedSettings) << "this folder's Game.ini, repaired as under code page 936";
    EXPECT_EQ(FolderEntries(folder_), WideGameFolderWith({L"Game.ini", L"launcher.exe"}));

    PostMessageA(load, BM_CLICK, 0, 0);
    const DWORD exitCode = launcher.WaitForExit(kPatienceMs);
    if (exitCode == STILL_ACTIVE && WaitForWideBox(launcher.Id(), kPatienceMs, box)) {
        loadOutcome = "box: " + Utf8(box.text.substr(box.text.rfind(L'\n') + 1));
        CloseBox(box);
    }
    EXPECT_EQ(exitCode, 0u) << loadOutcome;
    if (exitCode == 0 && WaitForFile(record_, kPatienceMs)) {
        // The game was started by the path the launcher named, its current directory too: both
        // name this folder, by its long name or its short one.
        const std::vector<std::string> lines = Lines(ReadWholeFile(record_));
        ASSERT_EQ(lines.size(), 3u);
        const std::string& commandLine = lines[0];
        const std::wstring player = commandLine.size() > 2 ? Shown(commandLine.substr(1, commandLine.size() - 2)) : L"";
        EXPECT_EQ(LongPath(player), LongPath(folder_ + L"\\Game.exe")) << "started " << commandLine;
        EXPECT_EQ(LongPath(Shown(lines[1])), LongPath(folder_)) << "current directory " << lines[1];
        const std::vector<std::wstring> games = RunningGames();
        EXPECT_EQ(games, std::vector<std::wstring>{LongPath(folder_ + L"\\Game.exe")});
        if (games.size() == 1 && games[0] != LongPath(folder_ + L"\\Game.exe")) loadOutcome = "another game started";
    } else if (exitCode == 0) {
        ADD_FAILURE() << "the launcher ended but no game recorded its start";
        loadOutcome = "no game started";
    }
    for (const std::wstring& game : RunningGames()) {
        if (game == LongPath(neighbour_ + L"\\Game.exe")) loadOutcome = "the neighbour's game started";
    }
    ExpectNeighbourUntouched();
    std::printf("[cell] code page %u, folder %s: repair: %s; load game: %s\n", GetACP(), c.name,
                repairOutcome.c_str(), loadOutcome.c_str());
}

INSTANTIATE_TEST_SUITE_P(CodePage, FolderNames, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<Folder>& info) { return std::string(info.param.name); });

// A folder whose name the code page cannot give, on a volume without short names.
struct Untrue {
    const char* name;
    const wchar_t* folder;
    const char* shown;       // the folder's name in the box
    bool trueIn936And1252;   // the name can be given in code pages 936 and 1252
};

void PrintTo(const Untrue& c, std::ostream* out) { *out << c.name; }

class NoShortNames : public GameFolders, public ::testing::WithParamInterface<Untrue> {};

// Each box of an action that cannot name its folder: the action's caption, its intro, the
// path as best shown, and the system's reason for error 1113, as this code page shows them.
std::wstring ExpectedFailure(const char* intro, const std::string& path) {
    return Shown(FailureBoxText(intro, path, ERROR_NO_UNICODE_TRANSLATION));
}

TEST_P(NoShortNames, LoadAndRepairSayTheFolderCannotBeNamedAndTouchNothing) {
    const Untrue& c = GetParam();
    const UINT codePage = GetACP();
    if (c.trueIn936And1252 && (codePage == 936 || codePage == 1252))
        GTEST_SKIP() << "the name can be given in code page " << codePage << ": the table of folder names covers it";
    // Without the engine library and the scripts: a repair that cannot name its folder shows its
    // failure box alone, never the box of the files the game lacks.
    MakeFolders(std::string("no-short-names\\") + c.name, c.folder, ProgramFromEnvironment("NO_SHORT_NAMES_HOST_EXE"),
                false);
    const std::vector<std::wstring> files = FolderEntries(folder_);
    const std::string shownFolder = areaA_ + "\\" + c.shown;

    WideProcess launcher;
    ASSERT_TRUE(launcher.Start(folder_ + L"\\launcher.exe", area_)) << "the host exits with 2 when it cannot stand in";
    HWND repair = launcher.Button(kRepairCaption);
    HWND load = launcher.Button(kLoadCaption);
    HWND about = launcher.Button(kAboutCaption);
    ASSERT_TRUE(repair && load && about);

    // Each action shows its box, which names the file it would have acted on, and acts on nothing.
    const struct {
        HWND button;
        const char* caption;
        const char* intro;
        const char* file;
    } actions[] = {{repair, kTexts.repairFailedCaption, kTexts.repairFailedIntro, "\\Game.ini"},
                   {load, kTexts.startFailedCaption, kTexts.startFailedIntro, "\\Game.exe"}};
    WideBox box;
    for (const auto& action : actions) {
        SCOPED_TRACE(action.file);
        PostMessageA(action.button, BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitForWideBox(launcher.Id(), kPatienceMs, box)) << "no box";
        EXPECT_EQ(box.caption, Shown(action.caption));
        EXPECT_EQ(Utf8(box.text), Utf8(ExpectedFailure(action.intro, shownFolder + action.file)));
        EXPECT_EQ(GetWindow(box.box, GW_OWNER), launcher.window);
        CloseBox(box);
        EXPECT_EQ(ReadWholeFile(folder_ + L"\\Game.ini"), kStaleSettings);
        EXPECT_EQ(FolderEntries(folder_), files);
    }
    EXPECT_TRUE(PostedMessagesHandled(repair));
    EXPECT_EQ(launcher.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE)) << "the launcher should stay open";
    EXPECT_TRUE(RunningGames().empty()) << "a game was started";
    EXPECT_FALSE(FileExists(record_));
    ExpectNeighbourUntouched();

    // Otherwise the launcher is as ever: its about box, and Esc closes it.
    PostMessageA(about, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitForWideBox(launcher.Id(), kPatienceMs, box)) << "no about box";
    // Its caption as this code page reads it; where that reading ends on a lead byte without
    // its trail byte (932 does here), the system may drop that last character.
    EXPECT_FALSE(box.caption.empty());
    EXPECT_EQ(Shown(kTexts.aboutBoxCaption).rfind(box.caption, 0), 0u) << Utf8(box.caption);
    EXPECT_EQ(GetWindow(box.box, GW_OWNER), nullptr) << "the about box is the task-modal one, owned by no window";
    CloseBox(box);
    // Esc only once the box's modal loop has ended, or that loop could take it.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box.box) && IsWindowEnabled(launcher.window); }, kPatienceMs))
        << "the about box stays, or the launcher is still disabled";
    PostKey(launcher.window, VK_ESCAPE);
    EXPECT_EQ(launcher.WaitForExit(kPatienceMs), 0u);
}

INSTANTIATE_TEST_SUITE_P(CodePage, NoShortNames,
                         ::testing::Values(Untrue{"Emoji", L"game\U0001F3AE", "game??", false},
                                           Untrue{"Accented", L"caf\u00e9", "caf?", true}),
                         [](const ::testing::TestParamInfo<Untrue>& info) { return std::string(info.param.name); });

// A launcher renamed with a name the code page may lack, in a folder of plain letters, on a
// volume without short names: its folder is named truly, so both buttons act on it as ever.
struct Renamed {
    const char* name;
    const wchar_t* file;
};

void PrintTo(const Renamed& c, std::ostream* out) { *out << c.name; }

class RenamedLauncher : public GameFolders, public ::testing::WithParamInterface<Renamed> {};

TEST_P(RenamedLauncher, BothButtonsActOnItsFolderWithoutShortNames) {
    const Renamed& c = GetParam();
    MakeFolders(std::string("renamed\\") + c.name, L"game", ProgramFromEnvironment("NO_SHORT_NAMES_HOST_EXE"));
    const std::wstring launcherPath = folder_ + L"\\" + c.file;
    ASSERT_TRUE(MoveFileW((folder_ + L"\\launcher.exe").c_str(), launcherPath.c_str())) << Utf8(launcherPath);

    WideProcess launcher;
    ASSERT_TRUE(launcher.Start(launcherPath, area_)) << "the host exits with 2 when it cannot stand in";
    HWND repair = launcher.Button(kRepairCaption);
    HWND load = launcher.Button(kLoadCaption);
    ASSERT_TRUE(repair && load);

    WideBox box;
    if (!SendBounded(repair, BM_CLICK, 0, 0) && WaitForWideBox(launcher.Id(), kPatienceMs, box)) {
        ADD_FAILURE() << "repair box: " << Utf8(box.text.substr(box.text.rfind(L'\n') + 1));
        CloseBox(box);
    }
    SendBounded(launcher.window, WM_NULL, 0, 0);
    EXPECT_EQ(ReadWholeFile(folder_ + L"\\Game.ini"), kRepairedSettings);

    PostMessageA(load, BM_CLICK, 0, 0);
    const DWORD exitCode = launcher.WaitForExit(kPatienceMs);
    if (exitCode == STILL_ACTIVE && WaitForWideBox(launcher.Id(), kPatienceMs, box)) {
        ADD_FAILURE() << "load game box: " << Utf8(box.text.substr(box.text.rfind(L'\n') + 1));
        CloseBox(box);
    }
    EXPECT_EQ(exitCode, 0u);
    const std::wstring record = Shown(record_);
    EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesW(record.c_str()) != INVALID_FILE_ATTRIBUTES; }, kPatienceMs))
        << "no game recorded its start";
    EXPECT_EQ(RunningGames(), std::vector<std::wstring>{LongPath(folder_ + L"\\Game.exe")});
    EXPECT_EQ(FolderEntries(folder_), WideGameFolderWith({L"Game.ini", c.file}));
    ExpectNeighbourUntouched();
}

// 岚翎🎮.exe, which no code page here spells; and a fullwidth 'a' and backslash, which code page
// 1252 gives as "a\": the 8-bit cut must not move into a folder "a".
INSTANTIATE_TEST_SUITE_P(CodePage, RenamedLauncher,
                         ::testing::Values(Renamed{"Emoji", L"\u5c9a\u7fce\U0001F3AE.exe"},
                                           Renamed{"LookAlikeBackslash", L"\uff41\uff3cb.exe"}),
                         [](const ::testing::TestParamInfo<Renamed>& info) { return std::string(info.param.name); });

// What the system's profile reader finds in a settings file, read with the 8-bit calls in this
// program's code page, which is the launcher's: for each section it lists, the lines it gives
// for the first section of that name (names in lower case).
using ProfileSections = std::map<std::string, std::vector<std::string>>;

std::string LowerAscii(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

ProfileSections SystemReads(const std::string& path) {
    ProfileSections sections;
    std::vector<char> names(64 * 1024);
    GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    for (const char* name = names.data(); *name != '\0'; name += std::strlen(name) + 1) {
        std::vector<char> lines(64 * 1024);
        GetPrivateProfileSectionA(name, lines.data(), static_cast<DWORD>(lines.size()), path.c_str());
        std::vector<std::string> found;
        for (const char* line = lines.data(); *line != '\0'; line += std::strlen(line) + 1) found.push_back(line);
        sections.emplace(LowerAscii(name), found);
    }
    return sections;
}

// Whether a line of a section is an entry of one of the engine keys, in any letter case.
bool IsEngineLine(const std::string& line) {
    std::string key = LowerAscii(line.substr(0, line.find('=')));
    key.erase(key.find_last_not_of(" \t") + 1);
    for (const char* engineKey :
         {kTexts.libraryKey, kTexts.scriptsKey, kTexts.titleKey, kTexts.rtp1Key, kTexts.rtp2Key, kTexts.rtp3Key}) {
        if (key == LowerAscii(engineKey)) return true;
    }
    return false;
}

// The engine lines of section Game taken out of what was read, and given back.
std::vector<std::string> TakeEngineLines(ProfileSections& sections) {
    std::vector<std::string> engine, rest;
    for (const std::string& line : sections["game"]) (IsEngineLine(line) ? engine : rest).push_back(line);
    sections["game"] = rest;
    return engine;
}

// A settings file whose bytes the system's code page decides: a header whose last character is
// a double-byte character in one code page and a whole character in another.
struct AnsiSettings {
    const char* name;
    std::string before;
    // The repaired file by the system's code page, where every system converts these bytes
    // alike; else empty, and the reader alone judges.
    std::map<UINT, std::string> after;
};

void PrintTo(const AnsiSettings& c, std::ostream* out) { *out << c.name; }

// Café in code page 1252; 0xE9 0x5D is one character in 936 and 932, and in 949 a lead byte
// before a byte that is no trail byte there. [Game] has no Library line.
const std::string kCafe = "[Game]\r\nFullscreen=1\r\n[Caf\xE9]\r\nLibrary=mine.dll\r\nTitle=Mine\r\n";
const std::string kCafeAsAHeader =
    "[Game]\r\nFullscreen=1\r\n" + EngineLines() + "[Caf\xE9]\r\nLibrary=mine.dll\r\nTitle=Mine\r\n";
const std::string kCafeInGame = "[Game]\r\nFullscreen=1\r\n[Caf\xE9]\r\n" + EngineLines();
// Half-width katakana in code page 932; 0xB1 0x5D is one character in 936, and in 949 a lead
// byte before a byte that is no trail byte there.
const std::string kKatakana = "[Game]\r\nLibrary=old.dll\r\n[\xB1]\r\nScripts=Mine.rxdata\r\nRTP3=Mine\r\n";
const std::string kKatakanaAsAHeader = "[Game]\r\n" + EngineLines() + "[\xB1]\r\nScripts=Mine.rxdata\r\nRTP3=Mine\r\n";
const std::string kKatakanaInGame = "[Game]\r\n" + EngineLines() + "[\xB1]\r\n";
// One character in 936 and 949; in 932 a katakana, then a lead byte before ']'.
const std::string kHanzi = "[Game]\r\nFullscreen=1\r\n[\xB0\xE0]\r\nLibrary=mine.dll\r\nTitle=Mine\r\n";
const std::string kHanziAsAHeader =
    "[Game]\r\nFullscreen=1\r\n" + EngineLines() + "[\xB0\xE0]\r\nLibrary=mine.dll\r\nTitle=Mine\r\n";
const std::string kHanziInGame = "[Game]\r\nFullscreen=1\r\n[\xB0\xE0]\r\n" + EngineLines();

class AnsiSettingsFiles : public GameFolders, public ::testing::WithParamInterface<AnsiSettings> {};

// The real launcher repairs the file as the system's reader reads it: every section reads as
// it did, and section Game holds the engine entries.
TEST_P(AnsiSettingsFiles, RepairReadsThemInTheSystemsCodePage) {
    const AnsiSettings& c = GetParam();
    MakeFolders(std::string("ansi-settings\\") + c.name, L"game", LauncherExe());
    ASSERT_TRUE(WriteWholeFile(folder_ + L"\\Game.ini", c.before));
    // Read through files of their own, so that no reader's cache of Game.ini stands in.
    const std::string before = areaA_ + "\\before.ini", engine = areaA_ + "\\engine.ini";
    ASSERT_TRUE(WriteWholeFile(before, c.before));
    ASSERT_TRUE(WriteWholeFile(engine, "[Game]\r\n" + EngineLines()));
    ProfileSections expected = SystemReads(before);
    TakeEngineLines(expected);
    ProfileSections engineSection = SystemReads(engine);
    const std::vector<std::string> engineLines = TakeEngineLines(engineSection);
    ASSERT_EQ(engineLines.size(), 6u);

    WideProcess launcher;
    ASSERT_TRUE(launcher.Start(folder_ + L"\\launcher.exe", area_));
    HWND repair = launcher.Button(kRepairCaption);
    ASSERT_NE(repair, nullptr);
    WideBox box;
    if (!SendBounded(repair, BM_CLICK, 0, 0) && WaitForWideBox(launcher.Id(), kPatienceMs, box)) {
        ADD_FAILURE() << "repair box: " << Utf8(box.text.substr(box.text.rfind(L'\n') + 1));
        CloseBox(box);
    }
    SendBounded(launcher.window, WM_NULL, 0, 0);

    const std::string settings = ReadWholeFile(folder_ + L"\\Game.ini");
    const auto after = c.after.find(GetACP());
    if (after != c.after.end()) {
        EXPECT_EQ(settings, after->second) << "repaired as code page " << GetACP() << " reads it";
    }
    // As the system's reader reads the repaired file: section Game holds the six engine lines
    // once each, with their values, and every other line of every section stands as it did.
    const std::string repaired = areaA_ + "\\game\\Game.ini";
    ProfileSections sections = SystemReads(repaired);
    EXPECT_EQ(TakeEngineLines(sections), engineLines) << "the engine lines of section Game";
    EXPECT_EQ(sections, expected) << "every other line";
    for (const char* key :
         {kTexts.libraryKey, kTexts.scriptsKey, kTexts.titleKey, kTexts.rtp1Key, kTexts.rtp2Key, kTexts.rtp3Key}) {
        char value[4096] = {}, engineValue[4096] = {};
        GetPrivateProfileStringA(kTexts.game, key, "(missing)", value, sizeof value, repaired.c_str());
        GetPrivateProfileStringA(kTexts.game, key, "(missing)", engineValue, sizeof engineValue, engine.c_str());
        EXPECT_STREQ(value, engineValue) << key;
    }
    PostKey(launcher.window, VK_ESCAPE);
    EXPECT_EQ(launcher.WaitForExit(kPatienceMs), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    CodePage, AnsiSettingsFiles,
    ::testing::Values(
        AnsiSettings{"Cafe", kCafe, {{936, kCafeInGame}, {1252, kCafeAsAHeader}, {932, kCafeInGame}}},
        AnsiSettings{
            "Katakana", kKatakana, {{936, kKatakanaInGame}, {1252, kKatakanaAsAHeader}, {932, kKatakanaAsAHeader}}},
        AnsiSettings{"Hanzi",
                     kHanzi,
                     {{936, kHanziAsAHeader}, {1252, kHanziAsAHeader}, {932, kHanziInGame}, {949, kHanziAsAHeader}}}),
    [](const ::testing::TestParamInfo<AnsiSettings>& info) { return std::string(info.param.name); });

// A settings file marked as Unicode (UTF-8, which the repair turns into UTF-16LE, or UTF-16LE)
// holds characters, not bytes of a code page: the engine texts, which the launcher holds in
// code page 936, go into it as their characters whatever the system's code page, and the
// system's reader gives the game's title back as the launcher's title.
struct MarkedSettings {
    const char* name;
    std::wstring text;  // the file's text before the repair
    UINT encoding;      // CP_UTF8, or 1200 for UTF-16LE
};

void PrintTo(const MarkedSettings& c, std::ostream* out) { *out << c.name; }

std::string Marked(const std::wstring& text, UINT encoding) {
    if (encoding == 1200) {
        return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return "\xEF\xBB\xBF" + utf8;
}

// A code page 936 text of the launcher as its characters.
std::wstring Characters936(const char* text) {
    const int size = MultiByteToWideChar(936, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
    if (size > 1) MultiByteToWideChar(936, 0, text, -1, wide.data(), size);
    return wide;
}

class MarkedSettingsFiles : public GameFolders, public ::testing::WithParamInterface<MarkedSettings> {};

TEST_P(MarkedSettingsFiles, RepairWritesTheEngineTextsAsTheirCharacters) {
    const MarkedSettings& c = GetParam();
    MakeFolders(std::string("marked-settings\\") + c.name, L"game", LauncherExe());
    const std::wstring path = folder_ + L"\\Game.ini";
    ASSERT_TRUE(WriteWholeFile(path, Marked(c.text, c.encoding)));

    WideProcess launcher;
    ASSERT_TRUE(launcher.Start(folder_ + L"\\launcher.exe", area_));
    HWND repair = launcher.Button(kRepairCaption);
    ASSERT_NE(repair, nullptr);
    PostMessageA(repair, BM_CLICK, 0, 0);
    ASSERT_TRUE(PostedMessagesHandled(repair)) << "the repair showed a box, or did not end";
    EXPECT_TRUE(MessageBoxesOf(launcher.Id()).empty());

    // Through the system's reader, in characters.
    auto read = [&](const wchar_t* key) {
        wchar_t value[4096] = {};
        GetPrivateProfileStringW(L"Game", key, L"(missing)", value, 4096, path.c_str());
        return std::wstring(value);
    };
    EXPECT_EQ(Utf8(read(L"Title")), Utf8(Characters936(kTexts.titleValue))) << "the game's title";
    EXPECT_EQ(Utf8(read(L"Library")), Utf8(Characters936(kTexts.libraryValue)));
    EXPECT_EQ(Utf8(read(L"Scripts")), Utf8(Characters936(kTexts.scriptsValue)));
    EXPECT_EQ(Utf8(read(L"Name")), "\xE5\xB2\x9A\xE7\xBF\x8E\xF0\x9F\x8E\xAE") << "an entry of the player's";
    PostKey(launcher.window, VK_ESCAPE);
    EXPECT_EQ(launcher.WaitForExit(kPatienceMs), 0u);
}

// Name=岚翎🎮, which no code page of the tests holds whole.
INSTANTIATE_TEST_SUITE_P(
    CodePage, MarkedSettingsFiles,
    ::testing::Values(MarkedSettings{"Utf8", L"[Game]\r\nName=\u5c9a\u7fce\U0001F3AE\r\nLibrary=\r\n", CP_UTF8},
                      MarkedSettings{"Utf16", L"[Game]\r\nName=\u5c9a\u7fce\U0001F3AE\r\nLibrary=\r\nTitle=Old\r\n", 1200}),
    [](const ::testing::TestParamInfo<MarkedSettings>& info) { return std::string(info.param.name); });

}  // namespace
