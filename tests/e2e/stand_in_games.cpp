// Ending the stand-in Game.exe programs of the tests, chosen by where their program file lies.
#include "stand_in_games.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "files.h"
#include "processes.h"
#include "wait_until.h"

namespace e2e {

namespace {

// The stand-in game's window of process id, or null while it has none.
HWND GameWindowOf(DWORD id) {
    // Walks every top-level window of class GameStubWindow, each search continuing after the last
    // window found. It returns the first one owned by process id.
    for (HWND game = FindWindowExA(nullptr, nullptr, "GameStubWindow", nullptr); game != nullptr;
         game = FindWindowExA(nullptr, game, "GameStubWindow", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(game, &owner);
        if (owner == id) return game;
    }
    return nullptr;
}

}  // namespace

// A default GameStart, with found false, comes back when no process runs from player or the
// process cannot be opened.
GameStart StandInGameStart(const std::string& player) {
    GameStart start;
    const DWORD id = ProcessRunningFrom(WidePath(player));
    HANDLE process = id != 0 ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id) : nullptr;
    if (process == nullptr) return start;
    ProcessTimes times;
    // found is set only once the process times are read. With no window yet, or the property not
    // yet set, inLoop stays false and loop stays 0.
    if (TimesOf(process, times)) {
        start.found = true;
        start.created = times.created;
        // The stand-in's mark: milliseconds from its creation to its loop, plus one.
        HWND window = GameWindowOf(id);
        const UINT_PTR after = window != nullptr ? reinterpret_cast<UINT_PTR>(GetPropA(window, "game.loop.after")) : 0;
        start.inLoop = after != 0;
        // The property holds milliseconds plus one, so 0 means unset. For example, created 5000
        // and a property of 301 give loop = 5000 + 301 - 1 = 5300.
        start.loop = start.inLoop ? times.created + after - 1 : 0;
    }
    CloseHandle(process);
    return start;
}

::testing::AssertionResult EndedOnceTheGameSettled(ULONGLONG launcherEnded, const GameStart& game) {
    if (!game.found) return ::testing::AssertionFailure() << "no game was started";
    // One clock step is added so that moments a step apart count as the same moment. For example,
    // with a step of 16, a launcher ending at 5290 reads as 5306, which is at least a loop of
    // 5300, so the check passes.
    const ULONGLONG ended = launcherEnded + ClockStepMs();
    if ((game.inLoop && ended >= game.loop) || ended >= game.created + kLauncherWaitsForTheGameMs)
        return ::testing::AssertionSuccess();
    // Differences are printed as signed numbers, so a launcher that ended before the game was
    // created shows a negative figure.
    auto after = [&](ULONGLONG moment) { return std::to_string(static_cast<LONGLONG>(moment - game.created)) + " ms"; };
    return ::testing::AssertionFailure() << "the launcher ended " << after(launcherEnded) << " after the game's start, "
                                         << (game.inLoop ? "before the game took input " + after(game.loop) + " after it"
                                                         : std::string("before the game took input"))
                                         << ", and before its own wait of " << kLauncherWaitsForTheGameMs
                                         << " ms was over";
}

// Process ids are collected first, and the snapshot is closed before any process is touched.
void CloseStandInGames() {
    std::vector<DWORD> games;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        // Only the executable name is compared, ignoring case. The scratch-area check on the full
        // image path then decides which matches are ended.
        if (lstrcmpiA(entry.szExeFile, "Game.exe") == 0) games.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    for (DWORD id : games) {
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        // A process that has already gone, or cannot be opened with these rights, is skipped.
        if (process == nullptr) continue;
        if (InScratchArea(ImagePathOf(process))) {
            // As a player closes it; ended when it does not go, or has no window to close yet.
            HWND game = GameWindowOf(id);
            if (game != nullptr) PostMessageA(game, WM_CLOSE, 0, 0);
            // A game with no window is terminated at once. One with a window gets kPatienceMs to
            // exit after WM_CLOSE and is terminated only if it does not.
            if (game == nullptr || WaitForSingleObject(process, testbed::kPatienceMs) != WAIT_OBJECT_0) {
                TerminateProcess(process, 0);
                WaitForSingleObject(process, testbed::kPatienceMs);
            }
        }
        CloseHandle(process);
    }
}

}  // namespace e2e
