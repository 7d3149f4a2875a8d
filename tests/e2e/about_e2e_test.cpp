// The about box: its texts, its single OK, and the launcher held still while it is up.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

class About : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder = ScratchFolder("about");
        CopyInto(LauncherExe(), folder, "launcher.exe");
        ASSERT_TRUE(launcher_.Start(folder, folder));
        about_ = ChildCaptioned(launcher_.window, kAboutCaption);
        ASSERT_NE(about_, nullptr);
    }
    Launcher launcher_;
    HWND about_ = nullptr;
};

TEST_F(About, ShowsTheAuthorKeysAndVersionWithOkOnly) {
    PostMessageA(about_, BM_CLICK, 0, 0);
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher_.process.Id(), kPatienceMs, box));
    EXPECT_EQ(box.caption, kTexts.aboutBoxCaption);
    EXPECT_EQ(box.text, kTexts.aboutBoxText);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    EXPECT_EQ(box.icon, nullptr);  // no icon
    EXPECT_EQ(GetWindow(box.box, GW_OWNER), nullptr);

    // While it is up the launcher takes no clicks or keys.
    EXPECT_FALSE(IsWindowEnabled(launcher_.window));
    PressOk(box);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(launcher_.window) != FALSE; }, kPatienceMs));
    EXPECT_TRUE(WaitForNoMessageBox(launcher_.process.Id(), kPatienceMs));
    EXPECT_TRUE(launcher_.process.Running());
}

TEST_F(About, AClickWhileItIsUpOpensNoSecondBox) {
    ASSERT_TRUE(BringToFront(launcher_.window));
    RealClick(about_);  // the mouse reaches the button: the box opens
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher_.process.Id(), kPatienceMs, box));
    // Out of the way, so the next click lands on the button and not on the box.
    SetWindowPos(box.box, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT boxRect, buttonRect, overlap;
    EXPECT_TRUE(
        WaitUntil([&] { return GetWindowRect(box.box, &boxRect) && boxRect.left == 0 && boxRect.top == 0; }, kPatienceMs));
    GetWindowRect(about_, &buttonRect);
    ASSERT_FALSE(IntersectRect(&overlap, &boxRect, &buttonRect));
    RealClick(about_);  // the disabled window takes this one nowhere
    // A click on the box's OK behind it: handled after the first, it closes the one box; a
    // second box would stand over the first and stay.
    RealClick(GetDlgItem(box.box, IDOK));
    EXPECT_TRUE(WaitForNoMessageBox(launcher_.process.Id(), kPatienceMs)) << "a second box opened";
}

TEST_F(About, SpaceOnTheFocusedButtonOpensItAndEnterDoesNot) {
    HWND load = ChildCaptioned(launcher_.window, kLoadCaption);
    ASSERT_TRUE(WaitForFocus(launcher_.process.ThreadId(), load, kPatienceMs));
    PostKey(load, VK_TAB);
    PostKey(load, VK_TAB);
    ASSERT_TRUE(WaitForFocus(launcher_.process.ThreadId(), about_, kPatienceMs));
    PostKey(about_, VK_RETURN);
    ASSERT_TRUE(PostedMessagesHandled(about_));
    EXPECT_TRUE(MessageBoxesOf(launcher_.process.Id()).empty());
    PostKey(about_, VK_SPACE);
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher_.process.Id(), kPatienceMs, box));
    EXPECT_EQ(box.caption, kTexts.aboutBoxCaption);
    PressOk(box);
}

TEST_F(About, NoClickSentStraightToAButtonRunsAnActionWhileItIsUp) {
    const std::string folder = ScratchFolder("about");  // the launcher's folder, emptied
    const std::string ini = folder + "\\Game.ini";
    ASSERT_FALSE(FileExists(ini));
    ASSERT_TRUE(LayOutGame(folder));  // so the repair, once it runs, says nothing
    HWND repair = ChildCaptioned(launcher_.window, kRepairCaption);
    PostMessageA(about_, BM_CLICK, 0, 0);
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher_.process.Id(), kPatienceMs, box));
    // As automation and accessibility tools click: the button's own click, and the
    // notification it would send, straight to the window.
    EXPECT_TRUE(SendBounded(repair, BM_CLICK, 0, 0)) << "the repair ran under the about box and showed a box";
    EXPECT_TRUE(SendBounded(launcher_.window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(about_), BN_CLICKED),
                            reinterpret_cast<LPARAM>(about_)))
        << "a second about box opened";
    ASSERT_TRUE(PostedMessagesHandledUnderABox(about_));
    EXPECT_FALSE(FileExists(ini)) << "the repair ran under the about box";
    EXPECT_EQ(MessageBoxesOf(launcher_.process.Id()).size(), 1u);
    PressOk(box);
    // Once the box is gone the same click works.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(launcher_.window) != FALSE; }, kPatienceMs));
    SendBounded(repair, BM_CLICK, 0, 0);
    EXPECT_TRUE(FileExists(ini));
}

}  // namespace
