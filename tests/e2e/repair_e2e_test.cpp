// Game repair: Game.ini of the run directory ends up with the six engine entries, once
// each, and nothing else of the file changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"

using namespace e2e;

namespace {

// The six lines the launcher writes, from its own texts.
const std::string kEngineLines = EngineLines();

using Repair = LauncherTest;

// A game folder holds what the game needs (so a repair there says nothing), the repaired
// Game.ini and the launcher, and nothing the repair left behind.
const std::vector<std::string> kOnlyTheGamesFiles = GameFolderWith({"Game.ini", "launcher.exe"});

// Which file stands at path, and when it was last written: both stay while nothing rewrites it.
std::string FileIdentity(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return FileObject(path) + "@" + std::to_string(data.ftLastWriteTime.dwHighDateTime) + ":" +
           std::to_string(data.ftLastWriteTime.dwLowDateTime);
}

struct RepairCase {
    const char* name;
    const char* before;  // null: no Game.ini
    std::string after;
};

class RepairFile : public Repair, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairFile, WritesEachEntryOnceAndKeepsTheRest) {
    const RepairCase& c = GetParam();
    const std::string folder = ScratchFolder(std::string("repair\\") + c.name);
    ASSERT_TRUE(LayOutGame(folder));
    if (c.before != nullptr) WriteWholeFile(folder + "\\Game.ini", c.before);
    StartIn(folder, folder);

    ClickRepair();
    EXPECT_EQ(Ini(), c.after);
    const std::string written = FileIdentity(folder + "\\Game.ini");
    Settle(50);  // a rewrite now would carry a later time
    for (int i = 0; i < 9; ++i) ClickRepair();
    EXPECT_EQ(Ini(), c.after) << "a second repair changes nothing";
    EXPECT_EQ(FileIdentity(folder + "\\Game.ini"), written) << "and does not rewrite the file";
    EXPECT_EQ(FolderEntries(folder), kOnlyTheGamesFiles);
    // Nothing was shown, and the launcher is still open.
    EXPECT_TRUE(MessageBoxesOf(launcher_.process.Id()).empty());
    EXPECT_TRUE(launcher_.process.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RepairFile,
    ::testing::Values(
        RepairCase{"NoFile", nullptr, "[Game]\r\n" + kEngineLines},
        RepairCase{"OtherSectionsOnly", "[Audio]\r\nVolume=80\r\n",
                   "[Audio]\r\nVolume=80\r\n[Game]\r\n" + kEngineLines},
        RepairCase{"BrokenEngineEntries",
                   "[Game]\r\nLibrary=\r\nScripts=Data\\Old.rxdata\r\nTitle=Old\r\nRTP1=Standard\r\nRTP2=\r\nRTP3=\r\n"
                   "[Audio]\r\nVolume=80\r\n",
                   "[Game]\r\n" + kEngineLines + "[Audio]\r\nVolume=80\r\n"},
        // What an older launcher left after two repairs: its six lines above the old ones, twice.
        RepairCase{"RepairedByAnOlderLauncher",
                   "; settings of the game\r\n\r\n[Game]\r\n; engine\r\nLibrary=RGSS103J.dll\r\n"
                   "Scripts=Data\\Scripts.rxdata\r\nTitle=岚翎RPG特别篇\r\nRTP1=\r\nRTP2=\r\nRTP3=\r\n"
                   "LIBRARY=RGSS103J.dll\r\nscripts=Data\\Scripts.rxdata\r\nTitle=岚翎RPG特别篇\r\nRTP1=\r\nRTP2=\r\n"
                   "RTP3=\r\nScripts=Data\\Old.rxdata\r\n\r\nFullscreen=1\r\nTitle=Old\r\nRTP1=Standard\r\nRTP2=\r\n"
                   "RTP3=\r\n",
                   "; settings of the game\r\n\r\n[Game]\r\n; engine\r\n" + kEngineLines + "\r\nFullscreen=1\r\n"}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

TEST_F(Repair, KeepsTheFilesAttributesAndEncoding) {
    const std::string folder = ScratchFolder("repair\\hidden-utf16");
    ASSERT_TRUE(LayOutGame(folder));
    const std::string path = folder + "\\Game.ini";
    // UTF-16LE with its byte-order mark.
    auto utf16 = [](const std::string& ascii) {
        std::string units;
        for (char c : ascii) units += std::string(1, c) + '\0';
        return units;
    };
    WriteWholeFile(path, "\xFF\xFE" + utf16("[Game]\r\nLibrary=\r\nFullscreen=1\r\n"));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    StartIn(folder, folder);
    ClickRepair();
    const std::string after = Ini();
    EXPECT_EQ(after.substr(0, 20), "\xFF\xFE" + utf16("[Game]\r\nL"));
    const std::string end = utf16("RTP3=\r\nFullscreen=1\r\n");
    EXPECT_EQ(after.substr(after.size() - end.size()), end);
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(FolderEntries(folder), kOnlyTheGamesFiles);
}

// Ten launchers of one game, their repair clicked at the same moment, round after round:
// each round ends with the file of one single repair, and no launcher shows a box.
TEST_F(Repair, TenLaunchersInOneFolderRepairAsOne) {
    constexpr int kLaunchers = 10;
    constexpr int kRounds = 20;
    const std::string folder = ScratchFolder("repair\\ten");
    ASSERT_TRUE(LayOutGame(folder));
    const std::string path = folder + "\\Game.ini";
    CopyInto(LauncherExe(), folder, "launcher.exe");
    Launcher launchers[kLaunchers];
    HWND repairs[kLaunchers];
    for (Launcher& launcher : launchers) ASSERT_TRUE(launcher.process.Start(folder + "\\launcher.exe", folder));
    for (int i = 0; i < kLaunchers; ++i) {
        launchers[i].window = WaitForWindow(launchers[i].process.Id(), kLauncherClass, kPatienceMs);
        ASSERT_NE(launchers[i].window, nullptr) << i;
        repairs[i] = ChildCaptioned(launchers[i].window, kRepairCaption);
    }
    std::string before = "; settings\r\n[Audio]\r\nVolume=80\r\n[Game]\r\nLibrary=RGSS102E.dll\r\nTitle=Old\r\n"
                         "Fullscreen=1\r\n[Save]\r\n";
    for (int slot = 0; slot < 200; ++slot) before += "Slot" + std::to_string(slot) + "=a saved game\r\n";
    const std::string after =
        "; settings\r\n[Audio]\r\nVolume=80\r\n[Game]\r\n" + kEngineLines + before.substr(before.find("Fullscreen=1"));
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        WriteWholeFile(path, before);
        for (HWND repair : repairs) SendNotifyMessageA(repair, BM_CLICK, 0, 0);
        // A launcher has handled its click once it answers a message sent after it.
        for (int i = 0; i < kLaunchers; ++i) {
            DWORD_PTR answer = 0;
            EXPECT_TRUE(SendMessageTimeoutA(launchers[i].window, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &answer)) << i;
        }
        EXPECT_EQ(ReadWholeFile(path), after) << "round " << round;
        for (int i = 0; i < kLaunchers; ++i) {
            EXPECT_TRUE(MessageBoxesOf(launchers[i].process.Id()).empty()) << "round " << round << ", " << i;
        }
    }
    EXPECT_EQ(FolderEntries(folder), kOnlyTheGamesFiles);
    for (Launcher& launcher : launchers) PostKey(launcher.window, VK_ESCAPE);
    for (Launcher& launcher : launchers) EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
}

// What stands at Game.ini before a case plants its cause.
enum class Before { File, Nothing, Folder, HugeFile, DoubledByAnOlderLauncher, WriteDeniedFile };

// tests/unprivileged.sh writes these bytes too, into the file the account may not write.
const std::string kBefore = "; keep\r\n[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
const std::string kRepaired = "; keep\r\n[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n";
// What an older launcher left after two repairs: its six lines above the old ones, twice. The
// repair takes the copies out, so the file gets shorter.
const std::string kDoubled = "; keep\r\n[Game]\r\n" + kEngineLines + kEngineLines +
                             "Scripts=Data\\Old.rxdata\r\nFullscreen=1\r\nTitle=Old\r\nRTP1=Standard\r\nRTP2=\r\n"
                             "RTP3=\r\n[Audio]\r\nVolume=80\r\n";
const std::string kDoubledRepaired = "; keep\r\n[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n[Audio]\r\nVolume=80\r\n";

// What a repair makes of what stood at Game.ini.
std::string RepairedFrom(Before before) {
    switch (before) {
    case Before::Nothing: return "[Game]\r\n" + kEngineLines;
    case Before::DoubledByAnOlderLauncher: return kDoubledRepaired;
    default: return kRepaired;
    }
}

// One game folder of a case, and what the case holds open in it.
struct Scene {
    std::string folder, path;
    HANDLE held = INVALID_HANDLE_VALUE;
};

// A repair that cannot write: the cause a row plants and takes away, and the error the box
// must give (ERROR_SUCCESS: the repair finds another way and writes without a box).
struct CannotWrite {
    const char* name;
    Before before;
    bool (*plant)(Scene&);
    bool (*undo)(Scene&);
    DWORD error;
    bool repairsOnceUndone;  // with the cause gone, the next click repairs
    bool protectionStays = false;  // the file still refuses to be written afterwards
};

bool Nothing(Scene&) { return true; }
bool HoldWithoutSharing(Scene& s) {
    s.held = CreateFileA(s.path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return s.held != INVALID_HANDLE_VALUE;
}
// A reader who lets others read but not replace it.
bool HoldForReading(Scene& s) {
    s.held = CreateFileA(s.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    return s.held != INVALID_HANDLE_VALUE;
}
bool Release(Scene& s) { return CloseHandle(s.held) != FALSE; }
bool SetReadOnlyAttribute(Scene& s) { return SetFileAttributesA(s.path.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE; }
bool ClearAttributes(Scene& s) { return SetFileAttributesA(s.path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE; }
bool FileReadOnly(Scene& s) { return Permissions().Set(s.path, Access::ReadOnly); }
bool FileUnreadable(Scene& s) { return Permissions().Set(s.path, Access::None); }
bool FileFull(Scene& s) { return Permissions().Set(s.path, Access::Full); }
bool FolderLocked(Scene& s) { return Permissions().Set(s.folder, Access::ReadOnly); }
bool FolderFull(Scene& s) { return Permissions().Set(s.folder, Access::Full); }
// The account may not write the file, though nothing shows it: no read-only attribute.
bool RefusesWriting(Scene& s) {
    HANDLE file = CreateFileA(s.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return file == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED &&
           (GetFileAttributesA(s.path.c_str()) & FILE_ATTRIBUTE_READONLY) == 0;
}

// Makes what stands at Game.ini before the case.
bool Arrange(const Scene& s, Before before) {
    switch (before) {
    case Before::File: WriteWholeFile(s.path, kBefore); return FileExists(s.path);
    case Before::DoubledByAnOlderLauncher: WriteWholeFile(s.path, kDoubled); return FileExists(s.path);
    case Before::WriteDeniedFile:
        WriteWholeFile(s.path, kBefore);
        return Permissions().Set(s.path, Access::WriteDenied);
    case Before::Nothing: return true;
    case Before::Folder: return CreateDirectoryA(s.path.c_str(), nullptr) != FALSE;
    case Before::HugeFile: {
        // Far larger than any settings file: not read into memory, where it could end the launcher
        // for want of it. Sparse: no time spent writing.
        HANDLE file = CreateFileA(s.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        WriteFile(file, "[Game]\r\n", 8, &written, nullptr);
        SetFilePointer(file, 64 * 1024 * 1024 + 1, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        CloseHandle(file);
        return true;
    }
    }
    return false;
}

// Which file or folder stands at path, when it was last written, and its bytes.
std::string StateOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "nothing";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder";
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    const bool small = data.nFileSizeHigh == 0 && data.nFileSizeLow < 1024 * 1024;
    return FileIdentity(path) + " " + (small ? Hex(ReadWholeFile(path)) : std::to_string(data.nFileSizeLow) + " bytes");
}

// Plants the row's cause in a new game folder under area, clicks repair and checks the box, takes
// the cause away and checks that nothing changed and nothing was left behind.
void RepairWhereItCannotWrite(const CannotWrite& c, const std::string& area) {
    Scene s;
    s.folder = ScratchFolder(area + "\\" + c.name);
    s.path = s.folder + "\\Game.ini";
    CopyInto(LauncherExe(), s.folder, "launcher.exe");
    ASSERT_TRUE(LayOutGame(s.folder));
    ASSERT_TRUE(Arrange(s, c.before));
    const std::string before = StateOf(s.path);
    const std::vector<std::string> entries = FolderEntries(s.folder);
    ASSERT_TRUE(c.plant(s)) << "the cause could not be planted";
    Launcher launcher;
    ASSERT_TRUE(launcher.Start(s.folder, s.folder));
    RepairWatch watch;
    ASSERT_TRUE(watch.Attach(launcher.process)) << "the watch did not get into the launcher";
    HWND repair = ChildCaptioned(launcher.window, kRepairCaption);
    PostMessageA(repair, BM_CLICK, 0, 0);
    if (c.error != ERROR_SUCCESS) {
        ExpectFailureBox(launcher, kTexts.repairFailedCaption, kTexts.repairFailedIntro, s.path, c.error);
        // A hold is tried again until the repair's waiting is spent; a refusal that does not pass
        // (read-only, a deny entry, too large) is reported at once.
        if (c.error == ERROR_SHARING_VIOLATION) EXPECT_GT(watch.Seen().refusals, 1) << "the hold was not tried again";
        else EXPECT_EQ(watch.Seen().waits, 0) << "a refusal that does not pass was waited out";
        EXPECT_TRUE(launcher.process.Running());
        // The keyboard is the launcher's again: the focus is back on one of its buttons.
        EXPECT_TRUE(WaitUntil([&] { return IsChild(launcher.window, FocusOf(launcher.process.ThreadId())) != FALSE; },
                              kPatienceMs))
            << "the focus did not come back to the launcher";
    } else {
        EXPECT_TRUE(PostedMessagesHandled(repair));  // no box came
        EXPECT_TRUE(MessageBoxesOf(launcher.process.Id()).empty());
    }
    ASSERT_TRUE(c.undo(s)) << "the cause could not be taken away";
    if (c.error != ERROR_SUCCESS) EXPECT_EQ(StateOf(s.path), before) << "the repair changed Game.ini";
    else EXPECT_EQ(Hex(ReadWholeFile(s.path)), Hex(RepairedFrom(c.before))) << "compared byte for byte";
    if (c.protectionStays) {
        EXPECT_TRUE(RefusesWriting(s)) << "the repair took the file's protection away";
    }
    EXPECT_EQ(FolderEntries(s.folder), entries) << "the repair left something behind";
    if (c.repairsOnceUndone) {
        // Once the file may be written again, the repair works and says nothing.
        ASSERT_TRUE(SendBounded(repair, BM_CLICK, 0, 0));
        EXPECT_EQ(ReadWholeFile(s.path), RepairedFrom(c.before));
        EXPECT_TRUE(MessageBoxesOf(launcher.process.Id()).empty());
    }
    PostKey(launcher.window, VK_ESCAPE);
    EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
}

std::string CaseName(const ::testing::TestParamInfo<CannotWrite>& info) { return info.param.name; }
void PrintTo(const CannotWrite& c, std::ostream* out) { *out << c.name; }

class RepairCannotWrite : public ::testing::TestWithParam<CannotWrite> {};

TEST_P(RepairCannotWrite, ChangesNothingAndTheBoxSaysWhy) { RepairWhereItCannotWrite(GetParam(), "repair"); }

// As any account, root included (where Wine writes read-only files all the same, so the
// launcher's own check of the attribute is what refuses).
INSTANTIATE_TEST_SUITE_P(
    AnyAccount, RepairCannotWrite,
    ::testing::Values(
        CannotWrite{"HeldWithoutSharing", Before::File, HoldWithoutSharing, Release, ERROR_SHARING_VIOLATION, true},
        CannotWrite{"HeldForReading", Before::File, HoldForReading, Release, ERROR_SHARING_VIOLATION, true},
        CannotWrite{"ReadOnlyAttribute", Before::File, SetReadOnlyAttribute, ClearAttributes, ERROR_ACCESS_DENIED,
                    true},
        CannotWrite{"GameIniIsAFolder", Before::Folder, Nothing, Nothing, ERROR_ACCESS_DENIED, false},
        CannotWrite{"LargerThan64Megabytes", Before::HugeFile, Nothing, Nothing, ERROR_FILE_TOO_LARGE, false}),
    CaseName);

// Run as an account without root rights (tools/test.sh runs them as nobody), where the
// system's permissions hold: read-only files and folders, unreadable files.
class Unprivileged : public ::testing::TestWithParam<CannotWrite> {
protected:
    void SetUp() override {
        const std::string folder = ScratchFolder("unprivileged\\check");
        ASSERT_TRUE(Permissions().Set(folder, Access::ReadOnly));
        const bool writable = CanCreateIn(folder);
        ASSERT_TRUE(Permissions().Set(folder, Access::Full));
        ASSERT_FALSE(writable) << "these tests need an account whose permissions hold, not root";
    }
};

TEST_P(Unprivileged, ARepairThatCannotWriteChangesNothingAndTheBoxSaysWhy) {
    RepairWhereItCannotWrite(GetParam(), "unprivileged");
}

INSTANTIATE_TEST_SUITE_P(
    Account, Unprivileged,
    ::testing::Values(
        CannotWrite{"ReadOnlyFile", Before::File, FileReadOnly, FileFull, ERROR_ACCESS_DENIED, true},
        CannotWrite{"ReadOnlyAttribute", Before::File, SetReadOnlyAttribute, ClearAttributes, ERROR_ACCESS_DENIED,
                    true},
        CannotWrite{"UnreadableFile", Before::File, FileUnreadable, FileFull, ERROR_ACCESS_DENIED, true},
        CannotWrite{"LockedFolderNoFile", Before::Nothing, FolderLocked, FolderFull, ERROR_ACCESS_DENIED, true},
        // The folder refuses the new file beside it, so the file is rewritten in place.
        CannotWrite{"LockedFolderWritableFile", Before::File, FolderLocked, FolderFull, ERROR_SUCCESS, false},
        // The same where the new text is shorter: the file is cut to it, no old bytes behind its end.
        CannotWrite{"LockedFolderShorterFile", Before::DoubledByAnOlderLauncher, FolderLocked, FolderFull,
                    ERROR_SUCCESS, false},
        CannotWrite{"HeldWithoutSharing", Before::File, HoldWithoutSharing, Release, ERROR_SHARING_VIOLATION, true},
        // Protected against writing alone, as a deny entry for writing protects it: the swap
        // could replace it all the same, and the new file would be the account's to write.
        CannotWrite{"WriteDeniedFile", Before::WriteDeniedFile, RefusesWriting, Nothing, ERROR_ACCESS_DENIED, false,
                    true}),
    CaseName);

TEST_F(Repair, WritesTheRunDirectoryFileWhateverTheCurrentDirectory) {
    const std::string elsewhere = ScratchFolder("repair\\elsewhere");
    const std::string folder = ScratchFolder("repair\\My Games\\淺 岚翎 Demo");
    ASSERT_TRUE(LayOutGame(folder));
    StartIn(folder, elsewhere);
    ClickRepair();
    EXPECT_EQ(Ini(), "[Game]\r\n" + kEngineLines);
    EXPECT_FALSE(FileExists(elsewhere + "\\Game.ini"));
}

TEST_F(Repair, WorksInAFolderWhosePathIsLongerThan260Bytes) {
    // Double-byte folder names, each with the trail byte 0x5C, past 260 bytes in all.
    std::string relative = "repair\\long";
    const size_t rootLength = ScratchFolder(relative).size();
    while (rootLength + relative.size() < 300) relative += "\\淺岚翎淺岚翎淺岚翎";
    const std::string folder = ScratchFolder(relative);
    ASSERT_GT(folder.size() + std::string("\\launcher.exe").size(), 260u);
    ASSERT_TRUE(LayOutGame(folder));
    StartIn(folder, ScratchFolder("repair\\long-elsewhere"));
    ClickRepair();
    EXPECT_EQ(Ini(), "[Game]\r\n" + kEngineLines);
}

}  // namespace
