// The test bed's own promises: it ends the stand-in games of its scratch area and leaves every
// other Game.exe (a player's own game) alone, and each scratch folder starts empty.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

TEST(TestBed, EndsOnlyTheStandInGamesOfItsScratchArea) {
    char temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    const std::string outside = std::string(temp) + "launcher-e2e-outside-" + std::to_string(GetCurrentProcessId());
    ASSERT_FALSE(InScratchArea(outside + "\\Game.exe"));
    CreateDirectoryA(outside.c_str(), nullptr);
    CopyInto(GameStubExe(), outside, "Game.exe");
    const std::string inside = ScratchFolder("test-bed\\game");
    CopyInto(GameStubExe(), inside, "Game.exe");

    // The test's own drive belongs to its scratch area while it lives.
    TestDrive drive('R', "drive-root");
    ASSERT_TRUE(drive.Ready()) << "no drive R: for the test";
    CopyInto(GameStubExe(), drive.Folder(), "Game.exe");

    // Outside and inside, a game with its window and a game kept busy, that has none yet.
    Process playersGame, playersBusyGame, standIn, busyStandIn, standInOnTheDrive;
    ASSERT_TRUE(standInOnTheDrive.Start(drive.Root() + "\\Game.exe", drive.Root() + "\\"));
    ASSERT_TRUE(playersGame.Start(outside + "\\Game.exe", outside));
    ASSERT_TRUE(standIn.Start(inside + "\\Game.exe", inside));
    SetEnvironmentVariableA("GAME_STUB_BUSY", "30000");
    const bool busyStarted =
        playersBusyGame.Start(outside + "\\Game.exe", outside) && busyStandIn.Start(inside + "\\Game.exe", inside);
    SetEnvironmentVariableA("GAME_STUB_BUSY", nullptr);
    ASSERT_TRUE(busyStarted);
    ASSERT_NE(WaitForWindow(playersGame.Id(), "GameStubWindow", kPatienceMs), nullptr);
    ASSERT_NE(WaitForWindow(standIn.Id(), "GameStubWindow", kPatienceMs), nullptr);
    ASSERT_NE(WaitForWindow(standInOnTheDrive.Id(), "GameStubWindow", kPatienceMs), nullptr);

    CloseStandInGames();
    EXPECT_FALSE(standIn.Running());
    EXPECT_FALSE(busyStandIn.Running());
    EXPECT_FALSE(standInOnTheDrive.Running()) << "a stand-in on the test's drive was left running";
    EXPECT_TRUE(playersGame.Running()) << "a Game.exe outside the scratch area was ended";
    EXPECT_TRUE(playersBusyGame.Running()) << "a busy Game.exe outside the scratch area was ended";

    // The test's own outsiders go with the test: closed as a player closes a game, and the busy
    // one, which has no window yet, ended.
    if (HWND window = WaitForWindow(playersGame.Id(), "GameStubWindow", 0)) PostMessageA(window, WM_CLOSE, 0, 0);
    playersGame.WaitForExit(kPatienceMs);
    TerminateProcess(playersBusyGame.Handle(), 0);
    playersBusyGame.WaitForExit(kPatienceMs);
    DeleteFileA((outside + "\\Game.exe").c_str());
    RemoveDirectoryA(outside.c_str());
}

// A folder that a test in another code page left behind, named in characters this code page
// lacks (Korean and an emoji are in none of the test's code pages but 949), is gone when the
// scratch folder is made anew: no test starts among another's leftovers.
TEST(TestBed, AScratchFolderStartsEmptyWhateverNamesWereLeftInIt) {
    const std::wstring folder = WidePath(ScratchFolder("test-bed\\leftovers"));
    const std::wstring leftover = folder + L"\\\uAC8C\uC784 \U0001F3AE";
    ASSERT_TRUE(CreateDirectoryW(leftover.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(leftover + L"\\Game.ini", "[Game]\r\n"));
    ASSERT_TRUE(WriteWholeFile(folder + L"\\\uAC8C\uC784.ini", "[Game]\r\n"));
    EXPECT_TRUE(FolderEntries(WidePath(ScratchFolder("test-bed\\leftovers"))).empty());
}

}  // namespace
