// Loading the game: the stand-in Game.exe starts from the run directory, and only it.
#include <gtest/gtest.h>


#include "driver.h"

using namespace e2e;

namespace {

struct LoadCase {
    const char* name;
    const char* folder;         // under the scratch root
    bool fromElsewhere;         // started with another current directory
    bool neverIdle;             // a game that never becomes idle while the launcher could wait
};

// The stand-in games go with their test, whether it passed or stopped at a failed assertion.
class LoadGame : public ::testing::TestWithParam<LoadCase> {
protected:
    void TearDown() override {
        SetEnvironmentVariableA("GAME_STUB_RECORD", nullptr);
        SetEnvironmentVariableA("GAME_STUB_BUSY", nullptr);
        CloseStandInGames();
    }
};

TEST_P(LoadGame, StartsOnlyTheGameOfTheRunDirectoryThenEnds) {
    const LoadCase& c = GetParam();
    const std::string root = ScratchFolder(std::string("load\\") + c.name);
    const std::string folder = root + "\\" + c.folder;
    ScratchFolder(std::string("load\\") + c.name + "\\" + c.folder);
    CopyInto(LauncherExe(), folder, "launcher.exe");
    CopyInto(GameStubExe(), folder, "Game.exe");
    // Decoys where an unquoted command line would find a program first.
    for (size_t space = folder.find(' ', root.size()); space != std::string::npos; space = folder.find(' ', space + 1)) {
        CopyFileA(GameStubExe().c_str(), (folder.substr(0, space) + ".exe").c_str(), FALSE);
    }
    const std::string record = root + "\\record.txt";
    SetEnvironmentVariableA("GAME_STUB_RECORD", record.c_str());
    SetEnvironmentVariableA("GAME_STUB_BUSY", c.neverIdle ? "30000" : nullptr);

    Launcher launcher;
    const bool started = launcher.Start(folder, c.fromElsewhere ? ScratchFolder("load\\elsewhere") : folder);
    SetEnvironmentVariableA("GAME_STUB_RECORD", nullptr);
    SetEnvironmentVariableA("GAME_STUB_BUSY", nullptr);
    ASSERT_TRUE(started);
    HWND load = ChildCaptioned(launcher.window, kLoadCaption);
    ASSERT_NE(load, nullptr);

    PostMessageA(load, BM_CLICK, 0, 0);
    ASSERT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
    // The game's moment, by the processes' own times: the launcher ended once the game took
    // input or its whole wait was over, and a game that never took input meanwhile was not
    // waited for beyond that.
    ProcessTimes launcherTimes;
    ASSERT_TRUE(TimesOf(launcher.process.Handle(), launcherTimes));
    const std::string player = folder + "\\Game.exe";
    GameStart game;
    ASSERT_TRUE(WaitUntil([&] { return (game = StandInGameStart(player)).inLoop || (c.neverIdle && game.found); },
                          kPatienceMs))
        << "no game took input";
    EXPECT_TRUE(EndedOnceTheGameSettled(launcherTimes.exited, game));
    if (c.neverIdle) {
        EXPECT_FALSE(game.inLoop && game.loop <= launcherTimes.exited) << "the launcher waited until the game took input";
    }

    ASSERT_TRUE(WaitForFile(record, kPatienceMs));
    const std::vector<std::string> lines = Lines(ReadWholeFile(record));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\"" + player + "\"");  // its own path, quoted, as its command line
    EXPECT_EQ(lines[1], folder);               // the run directory as its current directory
    EXPECT_EQ(lines[2], player);               // and it is the game, no decoy
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LoadGame,
    ::testing::Values(LoadCase{"Plain", "Demo", false, false},
                      LoadCase{"SpacesAndTrailByte", "My Games\\淺 岚翎 Demo", false, false},
                      LoadCase{"SpacesFromElsewhere", "My Games\\淺 岚翎 Demo", true, false},
                      LoadCase{"GameNeverIdle", "Demo", false, true}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// What stands where Game.exe should be, and the system's error number for it. Wine and Windows
// differ for some: Wine reports a folder named Game.exe as an invalid handle (6) where Windows
// is expected to deny access (5).
enum class Player { Missing, TextFile, Folder, Program64 };

struct BadPlayer {
    const char* name;
    Player player;
    DWORD errorUnderWine;
    DWORD errorOnWindows;
};

bool IsWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

void PrintTo(const BadPlayer& c, std::ostream* out) { *out << c.name; }

class LoadGameFailure : public ::testing::TestWithParam<BadPlayer> {
protected:
    void TearDown() override { CloseStandInGames(); }
};

TEST_P(LoadGameFailure, SaysWhyWithTheNumberAndStaysOpen) {
    const BadPlayer& c = GetParam();
    const std::string folder = ScratchFolder(std::string("load-failure\\") + c.name + " 淺");
    const std::string player = folder + "\\Game.exe";
    CopyInto(LauncherExe(), folder, "launcher.exe");
    switch (c.player) {
    case Player::Missing: break;
    case Player::TextFile: WriteWholeFile(player, "this is a text file, not a program\r\n"); break;
    case Player::Folder: CreateDirectoryA(player.c_str(), nullptr); break;
    case Player::Program64: CopyInto(ProgramFromEnvironment("GAME_STUB64_EXE"), folder, "Game.exe"); break;
    }
    Launcher launcher;
    ASSERT_TRUE(launcher.Start(folder, folder));
    PostMessageA(ChildCaptioned(launcher.window, kLoadCaption), BM_CLICK, 0, 0);
    if (c.player == Player::Program64 && IsWow64()) {
        // A 64-bit system (64-bit Windows, a 64-bit Wine prefix) starts a 64-bit game like any other.
        EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
        return;
    }

    const DWORD error = testbed::RunningUnderWine() ? c.errorUnderWine : c.errorOnWindows;
    ExpectFailureBox(launcher, kTexts.startFailedCaption, kTexts.startFailedIntro, player, error);

    // Still open and working: Esc closes it as ever.
    ASSERT_TRUE(launcher.process.Running());
    PostKey(launcher.window, VK_ESCAPE);
    EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Players, LoadGameFailure,
    ::testing::Values(BadPlayer{"Missing", Player::Missing, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
                      BadPlayer{"TextFile", Player::TextFile, ERROR_BAD_EXE_FORMAT, ERROR_BAD_EXE_FORMAT},
                      BadPlayer{"Folder", Player::Folder, ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED},
                      // Refused only by a system without 64-bit programs (above: the others start it).
                      BadPlayer{"Program64", Player::Program64, ERROR_BAD_EXE_FORMAT, ERROR_BAD_EXE_FORMAT}),
    [](const ::testing::TestParamInfo<BadPlayer>& info) { return std::string(info.param.name); });

// The drive outlives the tear-down, so the stand-in on it is still known as the test's own there.
class DriveRoot : public ::testing::Test {
protected:
    void TearDown() override {
        SetEnvironmentVariableA("GAME_STUB_RECORD", nullptr);
        CloseStandInGames();
    }
    TestDrive drive{'R', "drive-root"};
};

TEST_F(DriveRoot, ALauncherInADrivesRootWorksInItsRootFromAnyFolderOfTheDrive) {
    ASSERT_TRUE(drive.Ready()) << "no drive R: for the test";
    const std::string root = drive.Root();  // "R:"
    CopyInto(LauncherExe(), drive.Folder(), "launcher.exe");
    ASSERT_TRUE(LayOutGame(drive.Folder()));  // the stand-in game and what it needs: the repair says nothing
    CreateDirectoryA((root + "\\Saves").c_str(), nullptr);
    const std::string record = ScratchFolder("drive-root-record") + "\\record.txt";
    SetEnvironmentVariableA("GAME_STUB_RECORD", record.c_str());
    Launcher launcher;
    // Like a shortcut on R:\ whose start folder is R:\Saves: the drive's own current
    // directory is then R:\Saves, not its root.
    const bool started = launcher.Start(root, root + "\\Saves");
    SetEnvironmentVariableA("GAME_STUB_RECORD", nullptr);
    ASSERT_TRUE(started);

    // Repair writes the drive's own Game.ini: the run directory is "R:", the path R:\Game.ini.
    SendBounded(ChildCaptioned(launcher.window, kRepairCaption), BM_CLICK, 0, 0);
    EXPECT_EQ(ReadWholeFile(root + "\\Game.ini").find("[Game]\r\n" + EngineLines()), 0u);
    EXPECT_FALSE(FileExists(root + "\\Saves\\Game.ini"));

    PostMessageA(ChildCaptioned(launcher.window, kLoadCaption), BM_CLICK, 0, 0);
    EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
    ASSERT_TRUE(WaitForFile(record, kPatienceMs));
    const std::vector<std::string> lines = Lines(ReadWholeFile(record));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\"" + root + "\\Game.exe\"");
    EXPECT_EQ(lines[1], root + "\\") << "the game must start in its own folder, where its relative paths lead";
    EXPECT_EQ(lines[2], root + "\\Game.exe");
}

}  // namespace
