// Ends the stand-in games that tests left running, and no other program.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace e2e {

// How the stand-in game whose program file is player started, on the clock of the system's
// process times (ProcessTimes): when its process was made, and whether and when it entered its
// message loop, the moment it first waits for input. found is false when no such game runs.
struct GameStart {
    bool found = false;
    ULONGLONG created = 0;
    bool inLoop = false;
    ULONGLONG loop = 0;
};
GameStart StandInGameStart(const std::string& player);

// The longest the launcher waits for the game it started to take input.
constexpr ULONGLONG kLauncherWaitsForTheGameMs = 1000;

// Whether a launcher that ended at launcherEnded (ProcessTimes) gave the game it started its
// moment: it ended only once the game took input, or once its whole wait since the game's start
// was over. Moments one step of the clock apart read as one. The verdict reads the processes'
// own times, whatever the machine's speed.
::testing::AssertionResult EndedOnceTheGameSettled(ULONGLONG launcherEnded, const GameStart& game);

// Closes the window of every Game.exe whose program file lies in the tests' scratch area, and
// ends it when it does not go (a stand-in kept busy makes no window). A Game.exe from
// anywhere else (a player's own game) is left alone.
void CloseStandInGames();

}  // namespace e2e
