// The system's reason for a failure: inserts filled with the path, the number always shown;
// the boxes of the actions, with their icons and their owner.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "actions/game_files.h"
#include "actions/system_error.h"
#include "replace_import.h"
#include "runtime/text.h"
#include "system_text.h"
#include "test_heap.h"
#include "texts.h"

namespace {

const bool heapReady = UseProcessHeap();

TEST(FillInserts, FillsEveryInsertAndResolvesTheEscapes) {
    struct Case {
        const char* text;
        const char* insert;
        const char* filled;
    } cases[] = {
        // A '%' and a trail byte 0x5C in the path stay as they are: the path is not read again.
        {"%1 的 EXE 格式无效。\r\n", "D:\\100%1 淺\\Game.exe", "D:\\100%1 淺\\Game.exe 的 EXE 格式无效。"},
        {"from %1 to %2, then %12 and %99.", "P", "from P to P, then P and P."},
        {"%1!s! and %2!lu! here", "P", "P and P here"},
        {"an open %1!format", "P", "an open P!format"},
        {"100%% sure%.%!%n next%r%tline% x", "P", "100% sure.!\r\n next\r\tline x"},
        {"cut here%0 never shown", "P", "cut here"},
        {"a lone %", "P", "a lone %"},
        {"no insert, null path %1", nullptr, "no insert, null path"},
        {"trailing \r\n \r\n", "P", "trailing"},
        {"", "P", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TakeText(FillInserts(c.text, c.insert)), c.filled) << c.text;
    EXPECT_EQ(FillInserts(nullptr, "P"), nullptr);
}

TEST(DescribeSystemError, GivesTheFilledReasonAndTheNumber) {
    // Under the launcher's code page the system speaks Chinese.
    ASSERT_EQ(GetACP(), 936u);
    const char* path = "R:\\100%1 淺\\Game.exe";  // a '%' and a trail byte 0x5C stay as they are
    const std::string badFormat = testbed::SystemText(ERROR_BAD_EXE_FORMAT, path);
    ASSERT_NE(badFormat.find(path), std::string::npos) << "the system's text has an insert for the path";
    const std::string reason = kTexts.reasonLabel;
    EXPECT_EQ(TakeText(DescribeSystemError(ERROR_BAD_EXE_FORMAT, path)),
              reason + badFormat + kTexts.lineEnd + kTexts.codeLabel + "193");
    const std::string notFound = testbed::SystemText(ERROR_FILE_NOT_FOUND, path);
    ASSERT_FALSE(notFound.empty());
    EXPECT_EQ(TakeText(DescribeSystemError(ERROR_FILE_NOT_FOUND, path)),
              reason + notFound + kTexts.lineEnd + kTexts.codeLabel + "2");
    // A number the system has no text for: the number alone.
    ASSERT_EQ(testbed::SystemText(0x2FFFFFFFu, path), "");
    EXPECT_EQ(TakeText(DescribeSystemError(0x2FFFFFFFu, path)), kTexts.codeLabel + std::string("805306367"));
}

// What the launcher last asked MessageBoxA to show, in place of the box itself.
struct ShownBox {
    int calls;
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
} shown;

int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    shown = {shown.calls + 1, owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style};
    return IDOK;
}

// A failure shows the error icon; the box of the missing game files, after a repair that
// worked, the warning icon. Both are owned by the launcher window and have OK alone.
TEST(ActionBoxes, AFailureShowsTheErrorIconAndTheMissingFilesTheWarningIcon) {
    const void* messageBox = ReplaceImport("MessageBoxA", reinterpret_cast<const void*>(&RecordBox));
    ASSERT_NE(messageBox, nullptr);
    HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    SetFailureBoxOwner(owner);

    shown = {};
    ReportActionFailure(kTexts.repairFailedCaption, kTexts.repairFailedIntro, "R:\\Game.ini", ERROR_ACCESS_DENIED);
    EXPECT_EQ(shown.calls, 1);
    EXPECT_EQ(shown.caption, kTexts.repairFailedCaption);
    EXPECT_EQ(shown.owner, owner);
    EXPECT_EQ(shown.style, static_cast<UINT>(MB_ICONERROR | MB_OK));

    // This program's folder holds no engine library of the game: the box names it.
    shown = {};
    ReportMissingGameFiles();
    EXPECT_EQ(shown.calls, 1);
    EXPECT_EQ(shown.caption, kTexts.missingFilesCaption);
    EXPECT_NE(shown.text.find(kTexts.libraryValue), std::string::npos) << shown.text;
    EXPECT_EQ(shown.owner, owner);
    EXPECT_EQ(shown.style, static_cast<UINT>(MB_ICONWARNING | MB_OK));

    SetFailureBoxOwner(nullptr);
    DestroyWindow(owner);
    ReplaceImport("MessageBoxA", messageBox);
}

}  // namespace
