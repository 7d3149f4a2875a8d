// Game repair: Game.ini of the run directory ends up with the six engine entries, once
// each, and nothing else of the file changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"

using namespace e2e;

namespace {

// The six lines the launcher writes, from its own texts.
const std::string kEngineLines = std::string(kTexts.libraryKey) + "=" + kTexts.libraryValue + "\r\n" +
                                 kTexts.scriptsKey + "=" + kTexts.scriptsValue + "\r\n" + kTexts.titleKey + "=" +
                                 kTexts.titleValue + "\r\n" + kTexts.rtp1Key + "=\r\n" + kTexts.rtp2Key + "=\r\n" +
                                 kTexts.rtp3Key + "=\r\n";

class Repair : public ::testing::Test {
protected:
    void StartIn(const std::string& folder, const std::string& currentDirectory) {
        folder_ = folder;
        CopyInto(LauncherExe(), folder_, "launcher.exe");
        ASSERT_TRUE(launcher_.Start(folder_, currentDirectory));
        repair_ = ChildCaptioned(launcher_.window, kRepairCaption);
        ASSERT_NE(repair_, nullptr);
    }
    // Clicks repair and waits until the launcher has handled the click.
    void ClickRepair() {
        SendBounded(repair_, BM_CLICK, 0, 0);
        SendBounded(launcher_.window, WM_NULL, 0, 0);
    }
    std::string Ini() const { return ReadWholeFile(folder_ + "\\Game.ini"); }

    std::string folder_;
    Launcher launcher_;
    HWND repair_ = nullptr;
};
// The names in a folder, so a test sees that a repair leaves nothing of its own behind.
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

const std::vector<std::string> kOnlyTheGamesFiles = {"Game.ini", "launcher.exe"};

// Which file stands at path, and when it was last written: both stay while nothing rewrites it.
std::string FileIdentity(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return std::to_string(info.nFileIndexHigh) + ":" + std::to_string(info.nFileIndexLow) + "@" +
           std::to_string(info.ftLastWriteTime.dwHighDateTime) + ":" +
           std::to_string(info.ftLastWriteTime.dwLowDateTime);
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
    EXPECT_TRUE(TopWindows(launcher_.process.Id(), "#32770").empty());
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

// The box of a repair that could not write: owned by the launcher, the error icon, the
// settings path, the system's reason and its number. After OK the launcher goes on.
void ExpectFailureBox(Launcher& launcher, const std::string& settingsPath, DWORD error) {
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher.process.Id(), 5000, box));
    EXPECT_EQ(box.caption, kTexts.repairFailedCaption);
    const std::string head = kTexts.repairFailedIntro + settingsPath + kTexts.paragraphEnd;
    ASSERT_EQ(box.text.substr(0, head.size()), head) << box.text;
    // The system's reason and the number, or the number alone where the system has no text.
    const std::string reason = box.text.substr(head.size());
    const std::string number = kTexts.codeLabel + std::to_string(error);
    if (reason != number) {
        const std::string label = kTexts.reasonLabel;
        const std::string lineEnd = kTexts.lineEnd;
        EXPECT_EQ(reason.substr(0, label.size()), label) << box.text;
        ASSERT_GT(reason.size(), label.size() + lineEnd.size() + number.size()) << box.text;
        EXPECT_EQ(reason.substr(reason.size() - number.size() - lineEnd.size()), lineEnd + number) << box.text;
    }
    EXPECT_EQ(GetWindow(box.box, GW_OWNER), launcher.window);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    // Which icon the box holds cannot be asked from here: each box loads its own copy.
    EXPECT_NE(box.icon, nullptr);
    PressOk(box);
    Settle(200);
    EXPECT_TRUE(TopWindows(launcher.process.Id(), "#32770").empty());
    EXPECT_TRUE(launcher.process.Running());
    EXPECT_TRUE(IsWindowEnabled(launcher.window));
}

TEST_F(Repair, AFileThatCannotBeWrittenStaysAsItWasAndTheBoxSaysWhy) {
    // Held without sharing, held by a reader who lets others read but not replace it, read-only.
    struct Case {
        const char* name;
        DWORD share;
        DWORD error;
    } cases[] = {{"held", 0, ERROR_SHARING_VIOLATION},
                 {"held-for-reading", FILE_SHARE_READ, ERROR_SHARING_VIOLATION},
                 {"read-only", 0, ERROR_ACCESS_DENIED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = ScratchFolder(std::string("repair\\") + c.name);
        const std::string path = folder + "\\Game.ini";
        const std::string before = "[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
        WriteWholeFile(path, before);
        CopyInto(LauncherExe(), folder, "launcher.exe");
        Launcher launcher;
        ASSERT_TRUE(launcher.Start(folder, folder));
        HWND repair = ChildCaptioned(launcher.window, kRepairCaption);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.error == ERROR_SHARING_VIOLATION) {
            held = CreateFileA(path.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        } else {
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        PostMessageA(repair, BM_CLICK, 0, 0);
        ExpectFailureBox(launcher, path, c.error);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadWholeFile(path), before);
        EXPECT_EQ(FolderEntries(folder), kOnlyTheGamesFiles);
        // Once the file may be written again, the repair works and says nothing.
        SendMessageA(repair, BM_CLICK, 0, 0);
        EXPECT_EQ(ReadWholeFile(path), "[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n");
        EXPECT_TRUE(TopWindows(launcher.process.Id(), "#32770").empty());
        PostKey(launcher.window, VK_ESCAPE);
        EXPECT_EQ(launcher.process.WaitForExit(5000), 0u);
    }
}

TEST_F(Repair, AGameIniThatIsAFolderIsReported) {
    const std::string folder = ScratchFolder("repair\\ini-folder");
    ASSERT_TRUE(CreateDirectoryA((folder + "\\Game.ini").c_str(), nullptr));
    StartIn(folder, folder);
    PostMessageA(repair_, BM_CLICK, 0, 0);
    ExpectFailureBox(launcher_, folder + "\\Game.ini", ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFileAttributesA((folder + "\\Game.ini").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(FolderEntries(folder), kOnlyTheGamesFiles);
}

// A file far larger than any settings file is not read into memory (where it could end the
// launcher for want of it), but reported.
TEST_F(Repair, AGameIniLargerThan64MegabytesIsReported) {
    const std::string folder = ScratchFolder("repair\\huge");
    const std::string path = folder + "\\Game.ini";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "[Game]\r\n", 8, &written, nullptr);
    SetFilePointer(file, 64 * 1024 * 1024 + 1, nullptr, FILE_BEGIN);  // sparse: no time spent writing
    SetEndOfFile(file);
    CloseHandle(file);
    const std::string before = FileIdentity(path);
    StartIn(folder, folder);
    PostMessageA(repair_, BM_CLICK, 0, 0);
    ExpectFailureBox(launcher_, path, ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(FileIdentity(path), before);
    EXPECT_EQ(FolderEntries(folder), kOnlyTheGamesFiles);
}

// Ten launchers of one game, their repair clicked at the same moment, round after round:
// each round ends with the file of one single repair, and no launcher shows a box.
TEST_F(Repair, TenLaunchersInOneFolderRepairAsOne) {
    constexpr int kLaunchers = 10;
    constexpr int kRounds = 20;
    const std::string folder = ScratchFolder("repair\\ten");
    const std::string path = folder + "\\Game.ini";
    CopyInto(LauncherExe(), folder, "launcher.exe");
    Launcher launchers[kLaunchers];
    HWND repairs[kLaunchers];
    for (Launcher& launcher : launchers) ASSERT_TRUE(launcher.process.Start(folder + "\\launcher.exe", folder));
    for (int i = 0; i < kLaunchers; ++i) {
        launchers[i].window = WaitForWindow(launchers[i].process.Id(), kLauncherClass, 20000);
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
            EXPECT_TRUE(SendMessageTimeoutA(launchers[i].window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer)) << i;
        }
        EXPECT_EQ(ReadWholeFile(path), after) << "round " << round;
        for (int i = 0; i < kLaunchers; ++i) {
            EXPECT_TRUE(TopWindows(launchers[i].process.Id(), "#32770").empty()) << "round " << round << ", " << i;
        }
    }
    EXPECT_EQ(FolderEntries(folder), kOnlyTheGamesFiles);
    for (Launcher& launcher : launchers) PostKey(launcher.window, VK_ESCAPE);
    for (Launcher& launcher : launchers) EXPECT_EQ(launcher.process.WaitForExit(5000), 0u);
}

// Sets the Unix mode of a scratch path (on drive Z:) through the system's shell, which Wine
// starts like a program: the read-only attribute alone cannot lock a folder. Wine does not
// wait for a Unix program, so the shell leaves a mark beside the path once chmod is done.
bool SetUnixMode(const std::string& path, const char* mode) {
    std::string unixPath = path.substr(2);
    for (char& c : unixPath) {
        if (c == '\\') c = '/';
    }
    const std::string mark = path + ".mode-set";
    DeleteFileA(mark.c_str());
    std::string commandLine = std::string("Z:\\bin\\sh -c \"chmod ") + mode + " '" + unixPath + "' && : > '" +
                              unixPath + ".mode-set'\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return false;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    for (int i = 0; i < 100 && !FileExists(mark); ++i) Sleep(50);
    return DeleteFileA(mark.c_str()) != FALSE;
}

bool CanCreateIn(const std::string& folder) {
    const std::string probe = folder + "\\probe";
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    DeleteFileA(probe.c_str());
    return true;
}

// Run as an account without root rights (tools/test.sh runs them as nobody), where the
// system's permissions hold: read-only files and folders, unreadable files.
class Unprivileged : public Repair {
protected:
    void SetUp() override {
        const std::string folder = ScratchFolder("unprivileged\\check");
        ASSERT_TRUE(SetUnixMode(folder, "555"));
        const bool writable = CanCreateIn(folder);
        ASSERT_TRUE(SetUnixMode(folder, "755"));
        ASSERT_FALSE(writable) << "these tests need an account whose permissions hold, not root";
    }
};

TEST_F(Unprivileged, ARepairThatCannotWriteSaysWhyAndChangesNothing) {
    struct Case {
        const char* name;
        const char* fileMode;  // null: no Game.ini
        bool fileReadOnlyAttribute;
        const char* folderMode;
        DWORD error;  // ERROR_SUCCESS: repaired without a box
    } cases[] = {
        {"read-only-file", "444", false, "755", ERROR_ACCESS_DENIED},
        {"read-only-attribute", "644", true, "755", ERROR_ACCESS_DENIED},
        {"unreadable-file", "000", false, "755", ERROR_ACCESS_DENIED},
        {"locked-folder-no-file", nullptr, false, "555", ERROR_ACCESS_DENIED},
        {"locked-folder-writable-file", "644", false, "555", ERROR_SUCCESS},
    };
    const std::string before = "; keep\r\n[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
    const std::string repaired = "; keep\r\n[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = ScratchFolder(std::string("unprivileged\\") + c.name);
        const std::string path = folder + "\\Game.ini";
        CopyInto(LauncherExe(), folder, "launcher.exe");
        if (c.fileMode != nullptr) {
            WriteWholeFile(path, before);
            ASSERT_TRUE(SetUnixMode(path, c.fileMode));
            if (c.fileReadOnlyAttribute) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        ASSERT_TRUE(SetUnixMode(folder, c.folderMode));
        Launcher launcher;
        ASSERT_TRUE(launcher.Start(folder, folder));
        PostMessageA(ChildCaptioned(launcher.window, kRepairCaption), BM_CLICK, 0, 0);
        if (c.error != ERROR_SUCCESS) {
            ExpectFailureBox(launcher, path, c.error);
        } else {
            SendMessageA(launcher.window, WM_NULL, 0, 0);
            Settle(300);
            EXPECT_TRUE(TopWindows(launcher.process.Id(), "#32770").empty());
        }
        ASSERT_TRUE(SetUnixMode(folder, "755"));
        if (c.fileMode != nullptr) {
            ASSERT_TRUE(SetUnixMode(path, "644"));
        }
        EXPECT_EQ(ReadWholeFile(path), c.fileMode == nullptr ? "" : c.error == ERROR_SUCCESS ? repaired : before);
        EXPECT_EQ(FolderEntries(folder), c.fileMode == nullptr ? std::vector<std::string>{"launcher.exe"}
                                                              : kOnlyTheGamesFiles);
        PostKey(launcher.window, VK_ESCAPE);
        EXPECT_EQ(launcher.process.WaitForExit(5000), 0u);
    }
}

TEST_F(Unprivileged, AFileHeldWithoutSharingIsReported) {
    const std::string folder = ScratchFolder("unprivileged\\held");
    const std::string path = folder + "\\Game.ini";
    WriteWholeFile(path, "[Game]\r\nLibrary=\r\n");
    StartIn(folder, folder);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PostMessageA(repair_, BM_CLICK, 0, 0);
    ExpectFailureBox(launcher_, path, ERROR_SHARING_VIOLATION);
    CloseHandle(held);
    EXPECT_EQ(Ini(), "[Game]\r\nLibrary=\r\n");
}

TEST_F(Repair, WritesTheRunDirectoryFileWhateverTheCurrentDirectory) {
    const std::string elsewhere = ScratchFolder("repair\\elsewhere");
    StartIn(ScratchFolder("repair\\My Games\\淺 岚翎 Demo"), elsewhere);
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
    StartIn(folder, ScratchFolder("repair\\long-elsewhere"));
    ClickRepair();
    EXPECT_EQ(Ini(), "[Game]\r\n" + kEngineLines);
}

}  // namespace
