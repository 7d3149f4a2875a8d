// Launchers of different games side by side: each repairs only the Game.ini of its own folder.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

TEST(SideBySide, TenLaunchersEachRepairOnlyTheirOwnFolder) {
    constexpr int kCount = 10;
    std::string folders[kCount];
    Launcher launchers[kCount];
    for (int i = 0; i < kCount; ++i) {
        folders[i] = ScratchFolder("side-by-side\\game " + std::to_string(i));
        CopyInto(LauncherExe(), folders[i], "launcher.exe");
        ASSERT_TRUE(LayOutGame(folders[i]));  // a repair there says nothing
        WriteWholeFile(folders[i] + "\\Game.ini", "[Save]\r\nSlot=" + std::to_string(i) + "\r\n");
    }
    // Started all at once, before any window is looked for.
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(launchers[i].process.Start(folders[i] + "\\launcher.exe", folders[i]));
    for (int i = 0; i < kCount; ++i) {
        launchers[i].window = WaitForWindow(launchers[i].process.Id(), kLauncherClass, kPatienceMs);
        ASSERT_NE(launchers[i].window, nullptr) << i;
    }
    for (int i = 0; i < kCount; ++i) {
        SendBounded(ChildCaptioned(launchers[i].window, kRepairCaption), BM_CLICK, 0, 0);
    }
    for (int i = 0; i < kCount; ++i) {
        const std::string ini = ReadWholeFile(folders[i] + "\\Game.ini");
        // Built from a std::string first: GCC 12 in C++20 warns falsely (-Wrestrict) of a literal + std::string.
        const std::string expected =
            std::string("[Save]\r\nSlot=") + std::to_string(i) + "\r\n[Game]\r\n" + EngineLines();
        EXPECT_EQ(ini.find(expected), 0u) << i << ": " << ini;
        EXPECT_EQ(ini.find("Slot=", ini.find("Slot=") + 1), std::string::npos) << i;
        PostKey(launchers[i].window, VK_ESCAPE);
    }
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(launchers[i].process.WaitForExit(kPatienceMs), 0u) << i;
}

}  // namespace
