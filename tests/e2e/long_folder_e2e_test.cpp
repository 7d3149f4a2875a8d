// A launcher in a folder whose path is 260 characters or more, as a Linux player's deep folder
// can be: the system's 8-bit calls cannot take that path, so the launcher names its folder by
// its short name, and its repair puts that folder's Game.ini right.
#include <gtest/gtest.h>

#include "driver.h"
#include "long_path_start.h"

using namespace e2e;

namespace {

// The form of a long path that the test's own wide calls take.
std::wstring Prefixed(const std::wstring& path) { return L"\\\\?\\" + path; }

// The short form of a long path, as the system gives it; empty when it gives none.
std::wstring ShortForm(const std::wstring& path) {
    wchar_t buffer[2048] = {};
    const DWORD length = GetShortPathNameW(Prefixed(path).c_str(), buffer, 2048);
    const std::wstring prefixed = length > 0 && length < 2048 ? buffer : L"";
    return prefixed.compare(0, 4, L"\\\\?\\") == 0 ? prefixed.substr(4) : prefixed;
}

// The launcher goes with the test, whether it passed or not.
class LongFolder : public ::testing::Test {
protected:
    void TearDown() override {
        if (launcher_ != nullptr) {
            if (WaitForSingleObject(launcher_, 0) == WAIT_TIMEOUT) {
                TerminateProcess(launcher_, 99);
                WaitForSingleObject(launcher_, kPatienceMs);
            }
            CloseHandle(launcher_);
        }
    }
    HANDLE launcher_ = nullptr;
};

TEST_F(LongFolder, ALauncherInAFolderOf260CharactersOrMoreRepairsItsGameIni) {
    std::wstring folder = WidePath(ScratchFolder("long-folder"));
    while (folder.size() < 300) {
        folder += L"\\abcdefghijklmnopqrstuvwxyz0123";
        ASSERT_TRUE(CreateDirectoryW(Prefixed(folder).c_str(), nullptr));
    }
    const std::wstring program = folder + L"\\launcher.exe";
    ASSERT_TRUE(CopyFileW(WidePath(LauncherExe()).c_str(), Prefixed(program).c_str(), FALSE));
    ASSERT_TRUE(LayOutGame(Prefixed(folder)));
    const std::string before = "[Game]\r\nLibrary=\r\nFullscreen=1\r\n";
    ASSERT_TRUE(WriteWholeFile(Prefixed(folder + L"\\Game.ini"), before));
    const std::wstring shortFolder = ShortForm(folder);
    ASSERT_FALSE(shortFolder.empty()) << "this test needs the folder's short name";
    ASSERT_LT(shortFolder.size() + 32, static_cast<size_t>(MAX_PATH)) << "its short name is long too";

    ASSERT_TRUE(LongPathStarts().Start(program)) << "the system cannot start a program from such a folder";
    DWORD id = 0;
    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (id == 0) id = ProcessRunningFrom(program);
            return id != 0 && (window = WaitForWindow(id, kLauncherClass, 0)) != nullptr;
        },
        kPatienceMs))
        << "no launcher window";
    launcher_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id);
    ASSERT_NE(launcher_, nullptr);

    // The repair puts this folder's Game.ini right, and the game lacks nothing: no box.
    HWND repair = ChildCaptioned(window, kRepairCaption);
    ASSERT_NE(repair, nullptr);
    PostMessageA(repair, BM_CLICK, 0, 0);
    ASSERT_TRUE(PostedMessagesHandled(repair)) << "the repair showed a box, or did not end";
    EXPECT_EQ(ReadWholeFile(Prefixed(folder + L"\\Game.ini")), "[Game]\r\n" + EngineLines() + "Fullscreen=1\r\n");

    // Load game from such a folder is for Windows to show: under Wine 8 the game's start from a
    // launcher that Wine's loader started there does not return (docs/windows.md). The
    // launcher still closes as ever.
    PostKey(window, VK_ESCAPE);
    EXPECT_EQ(WaitForSingleObject(launcher_, kPatienceMs), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(launcher_, &code);
    EXPECT_EQ(code, 0u);
}

}  // namespace
