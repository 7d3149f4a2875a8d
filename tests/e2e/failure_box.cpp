// The failure box of an action, its expected text built apart from the launcher's own code.
#include "failure_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "message_boxes.h"
#include "system_text.h"
#include "wait_until.h"

namespace e2e {

std::string FailureBoxText(const char* intro, const std::string& path, DWORD error) {
    const std::string reason = testbed::SystemText(error, path);
    const std::string number = kTexts.codeLabel + std::to_string(error);
    return intro + path + kTexts.paragraphEnd +
           (reason.empty() ? number : kTexts.reasonLabel + reason + kTexts.lineEnd + number);
}

void ExpectActionBox(Launcher& launcher, const char* caption, const std::string& text) {
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(launcher.process.Id(), testbed::kPatienceMs, box)) << "no box";
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(GetWindow(box.box, GW_OWNER), launcher.window);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    // Which icon the box holds cannot be asked from here, since each box loads its own copy:
    // the unit tests check the icon the launcher asks for.
    EXPECT_NE(box.icon, nullptr);
    PressOk(box);
    EXPECT_TRUE(WaitForNoMessageBox(launcher.process.Id(), testbed::kPatienceMs));
    EXPECT_TRUE(testbed::WaitUntil([&] { return IsWindowEnabled(launcher.window) != FALSE; }, testbed::kPatienceMs));
}

void ExpectFailureBox(Launcher& launcher, const char* caption, const char* intro, const std::string& path,
                      DWORD error) {
    ExpectActionBox(launcher, caption, FailureBoxText(intro, path, error));
}

}  // namespace e2e
