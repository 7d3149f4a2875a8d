// A test with one launcher started in a game folder, its repair button at hand.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "files.h"
#include "input.h"
#include "launcher.h"
#include "window_search.h"

namespace e2e {

class LauncherTest : public ::testing::Test {
protected:
    // Copies the launcher into folder and starts it there, from currentDirectory.
    void StartIn(const std::string& folder, const std::string& currentDirectory) {
        folder_ = folder;
        CopyInto(LauncherExe(), folder_, "launcher.exe");
        ASSERT_TRUE(launcher_.Start(folder_, currentDirectory));
        repair_ = ChildCaptioned(launcher_.window, kRepairCaption);
        ASSERT_NE(repair_, nullptr);
    }
    void StartIn(const std::string& folder) { StartIn(folder, folder); }
    // Clicks repair and waits until the launcher has handled the click.
    void ClickRepair() {
        SendBounded(repair_, BM_CLICK, 0, 0);
        SendBounded(launcher_.window, WM_NULL, 0, 0);
    }
    std::string Path() const { return folder_ + "\\Game.ini"; }
    std::string Ini() const { return ReadWholeFile(Path()); }

    std::string folder_;
    Launcher launcher_;
    HWND repair_ = nullptr;
};

}  // namespace e2e
