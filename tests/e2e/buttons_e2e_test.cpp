// The three buttons and the window's keyboard rules, with real keys.
#include <gtest/gtest.h>

#include "driver.h"

using namespace e2e;

namespace {

class Buttons : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ScratchFolder("buttons\\demo");
        CopyInto(LauncherExe(), folder_, "launcher.exe");
        ASSERT_TRUE(launcher_.Start(folder_, folder_));
        load_ = ChildCaptioned(launcher_.window, kLoadCaption);
        repair_ = ChildCaptioned(launcher_.window, kRepairCaption);
        about_ = ChildCaptioned(launcher_.window, kAboutCaption);
        ASSERT_TRUE(load_ && repair_ && about_);
    }
    DWORD Thread() const { return launcher_.process.ThreadId(); }
    std::string folder_;
    Launcher launcher_;
    HWND load_ = nullptr, repair_ = nullptr, about_ = nullptr;
};

TEST_F(Buttons, StandInOneColumnWithTheirIdentifiersAndStyles) {
    struct Expected {
        HWND button;
        const char* caption;
        int id, left, top;
    } expected[] = {
        {load_, kTexts.loadCaption, 100, 24, 64},
        {about_, kTexts.aboutCaption, 120, 24, 136},
        {repair_, kTexts.repairCaption, 110, 24, 208},
    };
    for (const Expected& e : expected) {
        HWND button = e.button;
        EXPECT_EQ(TextOf(button), e.caption);
        EXPECT_EQ(GetDlgCtrlID(button), e.id);
        EXPECT_EQ(ClassOf(button), "Button");
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)), 0x54012F00u);
        EXPECT_EQ(GetWindowLongA(button, GWL_EXSTYLE), 0);
        RECT rect;
        GetWindowRect(button, &rect);
        MapWindowPoints(nullptr, launcher_.window, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, e.left);
        EXPECT_EQ(rect.top, e.top);
        EXPECT_EQ(rect.right - rect.left, 96);
        EXPECT_EQ(rect.bottom - rect.top, 40);
    }
    EXPECT_EQ(Children(launcher_.window).size(), 3u);
}

TEST_F(Buttons, AreStackedAboutRepairLoadFromTheTop) {
    std::vector<HWND> stacking;
    for (HWND child = GetWindow(launcher_.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        stacking.push_back(child);
    EXPECT_EQ(stacking, (std::vector<HWND>{about_, repair_, load_}));
}

TEST_F(Buttons, FirstFocusIsLoadGameAndTabGoesLoadRepairAbout) {
    ASSERT_TRUE(WaitForFocus(Thread(), load_, kPatienceMs));
    const HWND forward[] = {repair_, about_, load_, repair_};
    for (HWND next : forward) {
        PostKey(FocusOf(Thread()), VK_TAB);
        EXPECT_TRUE(WaitForFocus(Thread(), next, kPatienceMs)) << TextOf(next);
    }
}

TEST_F(Buttons, ShiftTabGoesBackwardsThroughTheSameOrder) {
    ASSERT_TRUE(WaitForFocus(Thread(), load_, kPatienceMs));
    ASSERT_TRUE(BringToFront(launcher_.window));
    const HWND backward[] = {about_, repair_, load_, about_};
    for (HWND next : backward) {
        TypeKeys({VK_SHIFT}, VK_TAB);
        EXPECT_TRUE(WaitForFocus(Thread(), next, kPatienceMs)) << TextOf(next);
    }
}

TEST_F(Buttons, EscWithAModifierDoesNotClose) {
    ASSERT_TRUE(BringToFront(launcher_.window));
    ASSERT_TRUE(WaitForFocus(Thread(), load_, kPatienceMs));
    const HWND tabOrder[] = {load_, repair_, about_, load_};
    const WORD modifiers[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
    for (int i = 0; i < 3; ++i) {
        TypeKeys({modifiers[i]}, VK_ESCAPE);
        BringToFront(launcher_.window);  // Alt+Esc may send the window to the back
        EXPECT_TRUE(InputHandled(Thread(), tabOrder[i], tabOrder[i + 1])) << modifiers[i];
        EXPECT_TRUE(launcher_.process.Running()) << modifiers[i];
    }
    TypeKeys({}, VK_ESCAPE);  // and the plain key still does
    EXPECT_EQ(launcher_.process.WaitForExit(kPatienceMs), 0u);
}

TEST_F(Buttons, EnterClicksNothing) {
    ASSERT_TRUE(WaitForFocus(Thread(), load_, kPatienceMs));
    // No Game.exe here: a click on load game would bring its error box.
    PostKey(load_, VK_RETURN);
    ASSERT_TRUE(PostedMessagesHandled(load_));
    EXPECT_TRUE(MessageBoxesOf(launcher_.process.Id()).empty());
    EXPECT_TRUE(launcher_.process.Running());
    EXPECT_EQ(FocusOf(Thread()), load_);
}

TEST_F(Buttons, APressReleasedOutsideTheButtonRunsNothing) {
    ASSERT_TRUE(BringToFront(launcher_.window));
    RECT rect;
    GetWindowRect(about_, &rect);
    const POINT inside = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const POINT outside = {rect.right + 150, inside.y};
    MouseDrag(inside, outside);
    // The press did reach the button, and the release is handled before the Tab behind it.
    EXPECT_TRUE(InputHandled(Thread(), about_, load_));
    EXPECT_TRUE(MessageBoxesOf(launcher_.process.Id()).empty());
    // Released over it, the same press is a click.
    MouseDrag(inside, inside);
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher_.process.Id(), kPatienceMs, box));
    PressOk(box);
}

TEST_F(Buttons, ArrowKeysDoNotMoveTheFocus) {
    ASSERT_TRUE(WaitForFocus(Thread(), load_, kPatienceMs));
    PostKey(load_, VK_DOWN);
    PostKey(load_, VK_RIGHT);
    ASSERT_TRUE(PostedMessagesHandled(load_));
    EXPECT_EQ(FocusOf(Thread()), load_);
}

TEST_F(Buttons, SwitchingAwayAndBackKeepsTheFocusedButton) {
    ASSERT_TRUE(WaitForFocus(Thread(), load_, kPatienceMs));
    PostKey(load_, VK_TAB);
    PostKey(load_, VK_TAB);  // posted to the old target: the window moves the real focus
    ASSERT_TRUE(WaitForFocus(Thread(), about_, kPatienceMs));

    // Another program's window takes the activation, then the launcher gets it back.
    Process other;
    const std::string otherFolder = ScratchFolder("buttons\\other");
    CopyInto(GameStubExe(), otherFolder, "Game.exe");
    ASSERT_TRUE(other.Start(otherFolder + "\\Game.exe", otherFolder));
    HWND otherWindow = WaitForWindow(other.Id(), "GameStubWindow", kPatienceMs);
    ASSERT_NE(otherWindow, nullptr);
    ASSERT_TRUE(BringToFront(otherWindow));
    Settle(200);
    ASSERT_TRUE(BringToFront(launcher_.window));
    EXPECT_TRUE(WaitForFocus(Thread(), about_, kPatienceMs));
}

TEST_F(Buttons, TheKeyboardWorksAgainOnceABoxThatAButtonOpenedIsClosed) {
    ASSERT_TRUE(BringToFront(launcher_.window));
    ASSERT_TRUE(WaitForFocus(Thread(), load_, kPatienceMs));
    // Real keys only: Space opens a box (no Game.exe here, so load game shows its error box),
    // Enter closes it, and then Tab must move the focus on from the button that had it.
    struct Step {
        HWND pressed;   // focused when Space is pressed
        HWND afterTab;  // where Tab takes the focus once the box is closed
        const char* caption;
    } steps[] = {
        {load_, repair_, kTexts.startFailedCaption},
        {about_, load_, kTexts.aboutBoxCaption},
    };
    for (const Step& step : steps) {
        // Tab by Tab, each seen moving the focus before the next is pressed.
        for (int tab = 0; tab < 3 && FocusOf(Thread()) != step.pressed; ++tab) {
            const HWND before = FocusOf(Thread());
            TypeKeys({}, VK_TAB);
            WaitUntil([&] { return FocusOf(Thread()) != before; }, kPatienceMs);
        }
        ASSERT_EQ(FocusOf(Thread()), step.pressed) << step.caption;
        TypeKeys({}, VK_SPACE);
        MessageBoxView box;
        ASSERT_TRUE(WaitForMessageBox(launcher_.process.Id(), kPatienceMs, box)) << step.caption;
        EXPECT_EQ(box.caption, step.caption);
        ASSERT_TRUE(WaitForForeground(box.box, kPatienceMs)) << step.caption;
        TypeKeys({}, VK_RETURN);
        ASSERT_TRUE(WaitForForeground(launcher_.window, kPatienceMs)) << "inactive after the box " << step.caption;
        // The foreground comes back first, the focus a moment after.
        EXPECT_TRUE(WaitForFocus(Thread(), step.pressed, kPatienceMs)) << "focus after the box " << step.caption;
        TypeKeys({}, VK_TAB);
        EXPECT_TRUE(WaitForFocus(Thread(), step.afterTab, kPatienceMs)) << "Tab after the box " << step.caption;
    }
    // And Space opens the about box again from where Shift+Tab takes the focus.
    TypeKeys({VK_SHIFT}, VK_TAB);
    ASSERT_TRUE(WaitForFocus(Thread(), about_, kPatienceMs));
    TypeKeys({}, VK_SPACE);
    MessageBoxView again;
    ASSERT_TRUE(WaitForMessageBox(launcher_.process.Id(), kPatienceMs, again));
    EXPECT_EQ(again.caption, kTexts.aboutBoxCaption);
    PressOk(again);
}

}  // namespace
