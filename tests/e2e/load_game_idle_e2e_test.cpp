// Loading the game: the launcher gives a game that is slow to start the moment it needs, and
// ends once the game waits for input or the launcher's whole wait is over, whichever comes
// first. Judged by the processes' own times, never by how long the test waited: on a busy
// machine the game's start alone may take longer than the launcher's wait.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

// The stand-in game goes with its test, whether the test passed or stopped at a failed assertion.
class LoadGameIdle : public ::testing::Test {
protected:
    void TearDown() override {
        SetEnvironmentVariableA("GAME_STUB_BUSY", nullptr);
        CloseStandInGames();
    }
};

// A game busy for a while before it takes input (well inside the launcher's longest wait):
// the launcher ends only after the game's loop began, or after its whole wait since the game's
// start, when the machine made the game slower than that.
TEST_F(LoadGameIdle, TheLauncherEndsOnlyOnceAGameThatWasBusyWaitsForInputOrItsWaitIsOver) {
    const std::string folder = ScratchFolder("load-idle\\Demo");
    const std::string player = folder + "\\Game.exe";
    CopyInto(LauncherExe(), folder, "launcher.exe");
    CopyInto(GameStubExe(), folder, "Game.exe");
    SetEnvironmentVariableA("GAME_STUB_BUSY", "300");
    Launcher launcher;
    const bool started = launcher.Start(folder, folder);
    SetEnvironmentVariableA("GAME_STUB_BUSY", nullptr);
    ASSERT_TRUE(started);

    PostMessageA(ChildCaptioned(launcher.window, kLoadCaption), BM_CLICK, 0, 0);
    ASSERT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
    ProcessTimes launcherTimes;
    ASSERT_TRUE(TimesOf(launcher.process.Handle(), launcherTimes));
    GameStart game;
    ASSERT_TRUE(WaitUntil([&] { return (game = StandInGameStart(player)).inLoop; }, kPatienceMs))
        << "the game never took input";
    EXPECT_TRUE(EndedOnceTheGameSettled(launcherTimes.exited, game));
}

}  // namespace
