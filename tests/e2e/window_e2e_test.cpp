// The launcher window as the user's screen and a second process see it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "driver.h"

using namespace e2e;

namespace {

// Each test gets a copy of the launcher in its own scratch folder, started with a different folder
// as its current directory.
class LauncherWindowTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp skips the test body, so every test body can rely on
    // launcher_.window.
    void SetUp() override {
        folder_ = ScratchFolder("window\\demo");
        CopyInto(LauncherExe(), folder_, "launcher.exe");
        // Started from another current directory, as from a shortcut with another start folder.
        ASSERT_TRUE(launcher_.Start(folder_, ScratchFolder("elsewhere")));
    }
    std::string folder_;
    Launcher launcher_;
};

// The expected origin is read from the environment as "x,y", and sscanf must fill both numbers.
// The width and height checked below are of the outer rectangle, frame and caption included.
TEST(Placement, CentredOnThePrimaryScreenAtItsFixedSize) {
    const char* expected = std::getenv("EXPECTED_ORIGIN");
    ASSERT_NE(expected, nullptr);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(expected, "%d,%d", &x, &y), 2);
    const std::string folder = ScratchFolder("placement");
    CopyInto(LauncherExe(), folder, "launcher.exe");
    Launcher launcher;
    ASSERT_TRUE(launcher.Start(folder, folder));
    RECT outer;
    ASSERT_TRUE(GetWindowRect(launcher.window, &outer));
    EXPECT_EQ(outer.left, x);
    EXPECT_EQ(outer.top, y);
    EXPECT_EQ(outer.right - outer.left, 545);
    EXPECT_EQ(outer.bottom - outer.top, 321);
    PostMessageA(launcher.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(launcher.process.WaitForExit(kPatienceMs), 0u);
}

TEST_F(LauncherWindowTest, RunsWithoutTheSystemsErrorBoxes) {
    // Read inside the launcher: a thread of its own process asks for its error mode (Wine
    // does not hand the mode on to the game, so the game cannot be asked). kernel32 lies at
    // the same address in every process of the prefix.
    const auto getErrorMode = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetErrorMode")));
    ASSERT_NE(getErrorMode, nullptr);
    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                     PROCESS_VM_WRITE | PROCESS_VM_READ,
                                 FALSE, launcher_.process.Id());
    ASSERT_NE(process, nullptr);
    // GetErrorMode takes no argument, so the null parameter is harmless. Its result becomes the
    // thread's exit code, which GetExitCodeThread reads below.
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, getErrorMode, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // mode starts at STILL_ACTIVE, so a timed-out wait or a failed read can never match the
    // expected mode.
    DWORD mode = STILL_ACTIVE;
    EXPECT_EQ(WaitForSingleObject(thread, kPatienceMs), WAIT_OBJECT_0);
    GetExitCodeThread(thread, &mode);
    CloseHandle(thread);
    CloseHandle(process);
    EXPECT_EQ(mode, static_cast<DWORD>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));  // 0x8001
}

TEST_F(LauncherWindowTest, ShowsItsCaptionAndFixedFrame) {
    EXPECT_EQ(TextOf(launcher_.window), kTexts.caption);
    // Overlapped windows always clip their siblings; the platform adds that flag itself.
    const DWORD style = static_cast<DWORD>(GetWindowLongA(launcher_.window, GWL_STYLE)) & ~WS_CLIPSIBLINGS;
    EXPECT_EQ(style, 0x02C80000u | WS_VISIBLE);
    // These bits are checked on their own so that a failure shows which frame rule broke.
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_DISABLED), 0u);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(launcher_.window, GWL_EXSTYLE));
    // WS_EX_WINDOWEDGE is the only extended style allowed.
    EXPECT_EQ(exStyle & ~static_cast<DWORD>(WS_EX_WINDOWEDGE), 0u);
    EXPECT_EQ(GetClassLongA(launcher_.window, GCL_STYLE), static_cast<DWORD>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
    EXPECT_EQ(GetWindow(launcher_.window, GW_OWNER), nullptr);
}

TEST_F(LauncherWindowTest, DoubleClickOnTheCaptionNeitherMaximisesNorResizes) {
    RECT before, after;
    GetWindowRect(launcher_.window, &before);
    // The message is posted, with a screen point inside the caption 100 px right of and 8 px below
    // the window's top-left corner.
    PostMessageA(launcher_.window, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(before.left + 100, before.top + 8));
    // Waiting through a button's posted messages ensures the double-click was handled before the
    // rectangle is read again.
    ASSERT_TRUE(PostedMessagesHandled(ChildCaptioned(launcher_.window, kLoadCaption)));
    GetWindowRect(launcher_.window, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_FALSE(IsZoomed(launcher_.window));
    EXPECT_TRUE(launcher_.process.Running());
}

TEST_F(LauncherWindowTest, PaintsThePictureOnTheScreen) {
    // The client area on the screen is the artwork, not a flat fill, once the first paint is done.
    RECT client;
    GetClientRect(launcher_.window, &client);
    POINT origin = {0, 0};
    ClientToScreen(launcher_.window, &origin);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int differentFromFace = 0, samples = 0;
    // Samples a grid every 40 px, starting at client point (150, 20) and mapped to the screen. It
    // passes when more than nine tenths of samples differ from the button face. For example, 100
    // samples need at least 91, because 100 * 9 / 10 = 90 and the test is strict.
    auto painted = [&] {
        HDC screen = GetDC(nullptr);
        // The counters are reset on each try, because WaitUntil may call this many times and the
        // failure message reports the last try.
        differentFromFace = samples = 0;
        for (int y = 20; y < client.bottom; y += 40) {
            for (int x = 150; x < client.right; x += 40) {  // right of the buttons
                const COLORREF pixel = GetPixel(screen, origin.x + x, origin.y + y);
                ++samples;
                // CLR_INVALID, a point that cannot be read, counts as not painted.
                if (pixel != face && pixel != CLR_INVALID) ++differentFromFace;
            }
        }
        ReleaseDC(nullptr, screen);
        return differentFromFace > samples * 9 / 10;
    };
    EXPECT_TRUE(WaitUntil(painted, kPatienceMs)) << differentFromFace << " of " << samples << " samples show the picture";
}

// name labels both the generated test and its failure message. close performs one way of closing.
struct CloseWay {
    const char* name;
    void (*close)(Launcher&);
};

class Closing : public LauncherWindowTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(Closing, EndsTheLauncherWithExitCodeZero) {
    GetParam().close(launcher_);
    EXPECT_EQ(launcher_.process.WaitForExit(kPatienceMs), 0u) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, Closing,
    ::testing::Values(
        CloseWay{"Esc on the window", [](Launcher& l) { PostKey(l.window, VK_ESCAPE); }},
        CloseWay{"Esc on a button",
                 [](Launcher& l) { PostKey(ChildCaptioned(l.window, kAboutCaption), VK_ESCAPE); }},
        CloseWay{"WM_CLOSE", [](Launcher& l) { PostMessageA(l.window, WM_CLOSE, 0, 0); }},
        CloseWay{"system menu Close", [](Launcher& l) { PostMessageA(l.window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        CloseWay{"Alt+F4",
                 [](Launcher& l) {
                     // Alt+F4 goes to the foreground window, so the launcher is brought to the
                     // front first. A failed ASSERT only leaves this lambda, and the exit check
                     // that follows then fails.
                     ASSERT_TRUE(BringToFront(l.window));
                     TypeKeys({VK_MENU}, VK_F4);
                 }}),
    [](const ::testing::TestParamInfo<CloseWay>& info) {
        // Only ASCII letters and digits are kept, because gtest needs parameter names to be
        // alphanumeric or underscores. For example, "Esc on a button" becomes "Esconabutton" and
        // "Alt+F4" becomes "AltF4", and the five names stay distinct.
        std::string name;
        for (const char* p = info.param.name; *p; ++p) {
            if (isalnum(static_cast<unsigned char>(*p))) name += *p;
        }
        return name;
    });

}  // namespace
