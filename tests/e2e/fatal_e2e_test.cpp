// The launcher's fatal failures, reached through its real code: the error box and -1.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

struct FatalCase {
    const char* name;
    const char* host;       // environment variable naming the program
    const char* arguments;
    std::string message;    // the fatal message in the box
    bool windowUnder;       // the launcher window was up when the error came
};

class FatalError : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalError, ShowsTheErrorBoxThenEndsWithMinusOne) {
    const FatalCase& c = GetParam();
    const std::string folder = ScratchFolder(std::string("fatal\\") + c.name);
    CopyInto(ProgramFromEnvironment(c.host), folder, "host.exe");
    CopyInto(GameStubExe(), folder, "Game.exe");
    const std::string record = folder + "\\record.txt";
    SetEnvironmentVariableA("GAME_STUB_RECORD", record.c_str());
    Process host;
    const bool started = host.Start(folder + "\\host.exe", folder, c.arguments);
    SetEnvironmentVariableA("GAME_STUB_RECORD", nullptr);
    ASSERT_TRUE(started);
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(host.Id(), kPatienceMs, box));
    EXPECT_EQ(box.caption, kTexts.errorCaption);
    EXPECT_EQ(box.text, std::string(kTexts.fatalHeading) + kTexts.messageLabel + c.message + kTexts.lineEnd);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    EXPECT_NE(box.icon, nullptr);  // the error icon
    EXPECT_EQ(GetWindow(box.box, GW_OWNER), nullptr);
    const std::vector<HWND> windows = TopWindows(host.Id(), kLauncherClass);
    if (c.windowUnder) {
        ASSERT_EQ(windows.size(), 1u);
        // The box holds the window still: nothing the player does there runs an action,
        // neither a click (as automation tools send it) nor a key.
        EXPECT_FALSE(IsWindowEnabled(windows[0]));
        for (const char* caption : {kLoadCaption, kRepairCaption, kAboutCaption}) {
            EXPECT_TRUE(SendBounded(ChildCaptioned(windows[0], caption), BM_CLICK, 0, 0)) << caption;
        }
        PostKey(ChildCaptioned(windows[0], kLoadCaption), VK_SPACE);
        EXPECT_TRUE(PostedMessagesHandledUnderABox(ChildCaptioned(windows[0], kLoadCaption)));
        EXPECT_TRUE(host.Running()) << "an action ended the process under the fatal box";
        EXPECT_FALSE(FileExists(record)) << "the game was started after a fatal error";
        EXPECT_FALSE(FileExists(folder + "\\Game.ini")) << "the repair ran after a fatal error";
        EXPECT_EQ(MessageBoxesOf(host.Id()).size(), 1u);
    } else {
        EXPECT_TRUE(windows.empty()) << "no launcher window stands beside the box";
    }
    PressOk(box);
    EXPECT_EQ(host.WaitForExit(kPatienceMs), 0xFFFFFFFFu);
    CloseStandInGames();
}

// The out-of-memory message with the byte count the heap host asks for, as the system's
// formatter makes it of the launcher's text (which may give the number a width).
std::string OutOfMemoryMessage() {
    char message[4096] = {};  // more than wsprintfA ever writes
    wsprintfA(message, kTexts.allocationFailed, 0x7FFFFFFF);
    return message;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FatalError,
    ::testing::Values(FatalCase{"HeapExhausted", "HEAP_HOST_EXE", "", OutOfMemoryMessage(), true},
                      FatalCase{"WindowRefused", "REFUSING_HOST_EXE", "launcher", kTexts.windowFailed, false},
                      FatalCase{"ButtonRefused", "REFUSING_HOST_EXE", "button", kTexts.windowFailed, false}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

}  // namespace
