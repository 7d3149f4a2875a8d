// Long use of one launcher: 1,000 repaints, 100 about boxes and 100 repairs lose nothing.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

// GetGuiResources answers 0 under Wine for another process, so GDI objects are counted
// inside a process that runs the window code (the in-process window test).
struct Footprint {
    size_t windows = 0;  // the process's windows, counted one by one
    SIZE_T privateBytes = 0;
};

Footprint Measure(HANDLE process, DWORD processId, const std::string& exePath) {
    Footprint f;
    for (HWND window : TopWindows(processId, "")) f.windows += 1 + Children(window).size();
    f.privateBytes = Memory().PrivateBytes(process, exePath);
    return f;
}

void Repaint(HWND window) {
    // Synchronous across processes: the launcher has painted when this returns.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

TEST(Soak, OneLauncherHoldsUpUnderLongUse) {
    const std::string folder = ScratchFolder("soak");
    ASSERT_TRUE(LayOutGame(folder));  // a repair there says nothing
    CopyInto(LauncherExe(), folder, "launcher.exe");
    Launcher launcher;
    ASSERT_TRUE(launcher.Start(folder, folder));
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, launcher.process.Id());
    ASSERT_NE(process, nullptr);
    HWND about = ChildCaptioned(launcher.window, kAboutCaption);
    HWND repair = ChildCaptioned(launcher.window, kRepairCaption);

    // Warm up every path once, so first-use allocations are not counted as growth.
    Repaint(launcher.window);
    SendBounded(repair, BM_CLICK, 0, 0);
    const std::string afterFirstRepair = ReadWholeFile(folder + "\\Game.ini");
    ASSERT_FALSE(afterFirstRepair.empty());
    PostMessageA(about, BM_CLICK, 0, 0);
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher.process.Id(), kPatienceMs, box));
    PressOk(box);
    ASSERT_TRUE(WaitForNoMessageBox(launcher.process.Id(), kPatienceMs));
    const Footprint before = Measure(process, launcher.process.Id(), folder + "\\launcher.exe");

    for (int i = 0; i < 1000; ++i) Repaint(launcher.window);
    for (int i = 0; i < 100; ++i) {
        PostMessageA(about, BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitForMessageBox(launcher.process.Id(), kPatienceMs, box)) << "about box " << i;
        PressOk(box);
        ASSERT_TRUE(WaitForNoMessageBox(launcher.process.Id(), kPatienceMs)) << "about box " << i;
    }
    for (int i = 0; i < 99; ++i) SendBounded(repair, BM_CLICK, 0, 0);
    ASSERT_TRUE(PostedMessagesHandled(repair));
    const Footprint after = Measure(process, launcher.process.Id(), folder + "\\launcher.exe");

    EXPECT_EQ(ReadWholeFile(folder + "\\Game.ini"), afterFirstRepair);
    // Still responsive: it answers and still paints.
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(launcher.window, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &answer), 0);
    EXPECT_TRUE(IsWindowEnabled(launcher.window));

    // The windows counted one by one, and the private memory: a leaked picture copy a paint
    // would add megabytes over a thousand paints.
    EXPECT_EQ(before.windows, 4u);  // the window and its three buttons
    EXPECT_EQ(after.windows, before.windows);
    ASSERT_GT(before.privateBytes, 0u) << "no way to read the launcher's private memory";
    EXPECT_LT(after.privateBytes, before.privateBytes + 1024 * 1024)
        << "private bytes before " << before.privateBytes << ", after " << after.privateBytes;
    std::printf("soak: windows %u -> %u, private bytes %lu -> %lu\n", static_cast<unsigned>(before.windows),
                static_cast<unsigned>(after.windows), static_cast<unsigned long>(before.privateBytes), static_cast<unsigned long>(after.privateBytes));
    CloseHandle(process);
    PostKey(launcher.window, VK_ESCAPE);
    EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
}

}  // namespace
