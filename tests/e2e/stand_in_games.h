// Ends the stand-in games that tests left running, and no other program.
#pragma once

namespace e2e {

// Closes the window of every Game.exe whose program file lies in the tests' scratch area, and
// ends it when it does not go (a stand-in kept busy makes no window). A Game.exe from
// anywhere else (a player's own game) is left alone.
void CloseStandInGames();

}  // namespace e2e
