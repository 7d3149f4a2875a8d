// Loading the game: the launcher gives a game that is slow to start the moment it needs, and
// ends only once the game waits for input.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

// The stand-in's window in its message loop: it carries the mark "game.loop" from the moment
// the game is about to wait for input.
bool GameWaitsForInput(const std::string& player) {
    for (HWND game = FindWindowExA(nullptr, nullptr, "GameStubWindow", nullptr); game != nullptr;
         game = FindWindowExA(nullptr, game, "GameStubWindow", nullptr)) {
        DWORD processId = 0;
        GetWindowThreadProcessId(game, &processId);
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
        char image[MAX_PATH * 2] = {};
        DWORD size = sizeof image;
        const bool ours = process != nullptr && QueryFullProcessImageNameA(process, 0, image, &size) &&
                          lstrcmpiA(image, player.c_str()) == 0;
        if (process != nullptr) CloseHandle(process);
        if (ours && GetPropA(game, "game.loop") != nullptr) return true;
    }
    return false;
}

// The stand-in game goes with its test, whether the test passed or stopped at a failed assertion.
class LoadGameIdle : public ::testing::Test {
protected:
    void TearDown() override {
        SetEnvironmentVariableA("GAME_STUB_BUSY", nullptr);
        CloseStandInGames();
    }
};

// A game busy for a while before it takes input (well inside the launcher's longest wait):
// when the launcher has ended, the game is already in its message loop.
TEST_F(LoadGameIdle, TheLauncherEndsOnlyOnceAGameThatWasBusyWaitsForInput) {
    const std::string folder = ScratchFolder("load-idle\\Demo");
    CopyInto(LauncherExe(), folder, "launcher.exe");
    CopyInto(GameStubExe(), folder, "Game.exe");
    SetEnvironmentVariableA("GAME_STUB_BUSY", "300");
    Launcher launcher;
    const bool started = launcher.Start(folder, folder);
    SetEnvironmentVariableA("GAME_STUB_BUSY", nullptr);
    ASSERT_TRUE(started);

    PostMessageA(ChildCaptioned(launcher.window, kLoadCaption), BM_CLICK, 0, 0);
    ASSERT_EQ(launcher.process.WaitForExit(5000), 0u);
    EXPECT_TRUE(GameWaitsForInput(folder + "\\Game.exe")) << "the launcher ended before the game took input";
}

}  // namespace
