// Which 8-bit path names the launcher's own file truly, from the path the system gave in
// 8 bits, the wide path, the short (8.3) path and the system's code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/run_directory.h"
#include "runtime/text.h"
#include "test_heap.h"

namespace {

const bool heapReady = UseProcessHeap();

struct Case {
    const char* name;
    unsigned int codePage;
    std::string narrowPath;  // as the system gives it in 8 bits
    std::wstring widePath;   // the truth
    bool hasShortPath;
    std::wstring shortPath;
    std::string expected;    // the true 8-bit path, or "<null>" when there is none
    bool hasWidePath = true;
};

const wchar_t kCafe[] = L"D:\\Games\\caf\u00e9\\launcher.exe";
const wchar_t kCafeShort[] = L"D:\\Games\\CAF_~EZK\\launcher.exe";
const wchar_t kChinese[] = L"D:\\Games\\\u5c9a\u7fce\\launcher.exe";  // 岚翎
const wchar_t kChineseShort[] = L"D:\\Games\\__~~~5DG\\launcher.exe";

std::vector<Case> Cases() {
    // Over 260 characters of folder names: 岚翎 (GBK E1 B0 F4 E1), with short names of eight letters.
    std::string longNarrow = "D:";
    std::wstring longWide = L"D:", longShort = L"D:";
    for (int i = 0; i < 60; ++i) {
        longNarrow += "\\\xe1\xb0\xf4\xe1";
        longWide += L"\\\u5c9a\u7fce";
        longShort += L"\\__~~~5DG";
    }
    longNarrow += "\\launcher.exe";
    longWide += L"\\launcher.exe";
    longShort += L"\\launcher.exe";
    std::string longQuestions = longNarrow;
    for (char& c : longQuestions) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    const std::string longShortNarrow(longShort.begin(), longShort.end());
    return {
        {"AsciiIsTakenAsItIs", 1252, "D:\\Games\\game\\launcher.exe", L"D:\\Games\\game\\launcher.exe", false, L"",
         "D:\\Games\\game\\launcher.exe"},
        {"ChineseOn936KeepsItsLongName", 936, "D:\\Games\\\xe1\xb0\xf4\xe1\\launcher.exe", kChinese, true,
         kChineseShort, "D:\\Games\\\xe1\xb0\xf4\xe1\\launcher.exe"},
        {"ChineseOn1252TakesTheShortName", 1252, "D:\\Games\\??\\launcher.exe", kChinese, true, kChineseShort,
         "D:\\Games\\__~~~5DG\\launcher.exe"},
        {"OneCharacterLostOn949TakesTheShortName", 949, "D:\\Games\\?\xd6\xbf\\launcher.exe", kChinese, true,
         kChineseShort, "D:\\Games\\__~~~5DG\\launcher.exe"},
        {"EmojiOn936TakesTheShortName", 936, "D:\\Games\\game??\\launcher.exe",
         L"D:\\Games\\game\U0001F3AE\\launcher.exe", true, L"D:\\Games\\GAME~KWY\\launcher.exe",
         "D:\\Games\\GAME~KWY\\launcher.exe"},
        {"AccentOn1252KeepsItsLongName", 1252, "D:\\Games\\caf\xe9\\launcher.exe", kCafe, true, kCafeShort,
         "D:\\Games\\caf\xe9\\launcher.exe"},
        // The system gives a look-alike letter: "cafe" is another folder, maybe a real one.
        {"LookAlikeOn932TakesTheShortName", 932, "D:\\Games\\cafe\\launcher.exe", kCafe, true, kCafeShort,
         "D:\\Games\\CAF_~EZK\\launcher.exe"},
        {"LookAlikeOn949TakesTheShortName", 949, "D:\\Games\\cafe\\launcher.exe", kCafe, true, kCafeShort,
         "D:\\Games\\CAF_~EZK\\launcher.exe"},
        // A short name with a letter of the system's OEM code page, which 932 has only as a look-alike.
        {"ShortNameThatIsNotTrueEither", 932, "D:\\Games\\cafe\\launcher.exe", kCafe, true,
         L"D:\\Games\\CAF\u00c9~1\\launcher.exe", "<null>"},
        // With 8.3 names off the system gives the long path back as the short one.
        {"ShortNameOffGivesTheLongPathBack", 1252, "D:\\Games\\??\\launcher.exe", kChinese, true, kChinese, "<null>"},
        {"NoShortName", 932, "D:\\Games\\cafe\\launcher.exe", kCafe, false, L"", "<null>"},
        {"CutPathTakesTheShortName", 936, "D:\\Games\\laun", L"D:\\Games\\launcher.exe", true,
         L"D:\\Games\\launcher.exe", "D:\\Games\\launcher.exe"},
        {"Over260CharactersOn936KeepsItsLongName", 936, longNarrow, longWide, true, longShort, longNarrow},
        {"Over260CharactersOn1252TakesTheShortName", 1252, longQuestions, longWide, true, longShort,
         longShortNarrow},
        {"DriveRoot", 932, "C:\\launcher.exe", L"C:\\launcher.exe", false, L"", "C:\\launcher.exe"},
        {"DriveRootWithAChineseName", 1252, "C:\\??.exe", L"C:\\\u5c9a\u7fce.exe", true, L"C:\\__~~~5DG.EXE",
         "C:\\__~~~5DG.EXE"},
        // UTF-8 as the system's code page holds every character, and takes no best-fit flag.
        {"Utf8CodePage", CP_UTF8, "D:\\Games\\\xe5\xb2\x9a\xe7\xbf\x8e\\launcher.exe", kChinese, true, kChineseShort,
         "D:\\Games\\\xe5\xb2\x9a\xe7\xbf\x8e\\launcher.exe"},
        {"Utf8CodePageWithALoneSurrogate", CP_UTF8, "D:\\Games\\\xef\xbf\xbd\\launcher.exe",
         L"D:\\Games\\\xd800\\launcher.exe", true, L"D:\\Games\\_~1\\launcher.exe", "D:\\Games\\_~1\\launcher.exe"},
        {"NoWidePathToCheckAgainst", 1252, "D:\\Games\\game\\launcher.exe", L"", false, L"", "<null>", false},
    };
}

TEST(TrueModulePath, IsTheSystemsPathOrTheShortOneWhenEitherNamesTheFileTruly) {
    for (const Case& c : Cases()) {
        char* path = TrueModulePath(c.narrowPath.c_str(), c.hasWidePath ? c.widePath.c_str() : nullptr,
                                    c.hasShortPath ? c.shortPath.c_str() : nullptr, c.codePage);
        EXPECT_EQ(TakeText(path), c.expected) << c.name;
    }
}

TEST(NarrowPath, ShowsACharacterTheCodePageLacksAsAQuestionMarkNeverAsALookAlike) {
    struct Shown {
        unsigned int codePage;
        const wchar_t* path;
        const char* shown;
    } cases[] = {
        {932, L"D:\\caf\u00e9", "D:\\caf?"},  // not "D:\\cafe", which may be a real folder
        {949, L"D:\\caf\u00e9", "D:\\caf?"},
        {1252, L"D:\\\u5c9a\u7fce", "D:\\??"},
        {936, L"D:\\\u5c9a\u7fce", "D:\\\xe1\xb0\xf4\xe1"},
        {CP_UTF8, L"D:\\\u5c9a\u7fce", "D:\\\xe5\xb2\x9a\xe7\xbf\x8e"},
    };
    for (const Shown& c : cases) EXPECT_EQ(TakeText(NarrowPath(c.path, c.codePage)), c.shown) << c.codePage;
}

TEST(NoBestFitFlags, AreNoneWhereTheSystemRefusesThem) {
    // Wine accepts the flag for UTF-8 all the same; Windows fails the conversion.
    for (unsigned int codePage : {65001u, 54936u, 50220u, 42u}) EXPECT_EQ(NoBestFitFlags(codePage), 0ul) << codePage;
    for (unsigned int codePage : {936u, 1252u, 932u, 949u, 950u, 1251u}) {
        EXPECT_EQ(NoBestFitFlags(codePage), static_cast<unsigned long>(WC_NO_BEST_FIT_CHARS)) << codePage;
    }
}

TEST(FixRunDirectory, TrustsThePathOfAProgramInAnAsciiFolder) {
    char module[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    ASSERT_GT(length, 0u);
    *std::strrchr(module, '\\') = '\0';
    FixRunDirectory();
    EXPECT_EQ(RunDirectoryError(), static_cast<unsigned long>(ERROR_SUCCESS));
    EXPECT_STREQ(RunDirectory(), module);
}

}  // namespace
