// Ending the stand-in Game.exe programs of the tests, chosen by where their program file lies.
#include "stand_in_games.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "files.h"
#include "processes.h"

namespace e2e {

void CloseStandInGames() {
    std::vector<DWORD> games;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, "Game.exe") == 0) games.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    for (DWORD id : games) {
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (process == nullptr) continue;
        if (InScratchArea(ImagePathOf(process))) {
            // As a player closes it first; ended when it does not go.
            for (HWND game = FindWindowExA(nullptr, nullptr, "GameStubWindow", nullptr); game != nullptr;
                 game = FindWindowExA(nullptr, game, "GameStubWindow", nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(game, &owner);
                if (owner == id) PostMessageA(game, WM_CLOSE, 0, 0);
            }
            if (WaitForSingleObject(process, 3000) != WAIT_OBJECT_0) {
                TerminateProcess(process, 0);
                WaitForSingleObject(process, 3000);
            }
        }
        CloseHandle(process);
    }
}

}  // namespace e2e
