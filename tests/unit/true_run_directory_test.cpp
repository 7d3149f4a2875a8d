// Which 8-bit run directory names the launcher's own folder truly, from the module path the
// system gave in 8 bits, the wide path, the folder's short (8.3) form and the system's code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "replace_import.h"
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
    std::wstring shortFolder;  // the short (8.3) form of the launcher's folder
    std::string expected;      // the true 8-bit run directory, or "<null>" when there is none
    bool hasWidePath = true;
};

const wchar_t kCafe[] = L"D:\\Games\\caf\u00e9\\launcher.exe";
const wchar_t kCafeShort[] = L"D:\\Games\\CAF_~EZK";
const wchar_t kChinese[] = L"D:\\Games\\\u5c9a\u7fce\\launcher.exe";  // 岚翎
const wchar_t kChineseShort[] = L"D:\\Games\\__~~~5DG";

// The system's short names for the case at hand: the short form of its folder, asked for by
// the folder's own wide path, and nothing for any other path.
const Case* current = nullptr;

wchar_t* ShortPathOfCurrent(const wchar_t* path) {
    const std::wstring folder = current->widePath.substr(0, current->widePath.rfind(L'\\'));
    if (!current->hasShortPath || path != folder) return nullptr;
    const size_t bytes = (current->shortFolder.size() + 1) * sizeof(wchar_t);
    wchar_t* copy = static_cast<wchar_t*>(AllocateBlock(static_cast<unsigned int>(bytes)));
    std::memcpy(copy, current->shortFolder.c_str(), bytes);
    return copy;
}

std::vector<Case> Cases() {
    // Over 260 characters of folder names: 岚翎 (GBK E1 B0 F4 E1), with short names of eight letters.
    std::string longNarrow = "D:";
    std::wstring longWide = L"D:", longShort = L"D:";
    for (int i = 0; i < 60; ++i) {
        longNarrow += "\\\xe1\xb0\xf4\xe1";
        longWide += L"\\\u5c9a\u7fce";
        longShort += L"\\__~~~5DG";
    }
    const std::string longNarrowFolder = longNarrow;
    longNarrow += "\\launcher.exe";
    longWide += L"\\launcher.exe";
    std::string longQuestions = longNarrow;
    for (char& c : longQuestions) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    const std::string longShortNarrow(longShort.begin(), longShort.end());
    // Over 260 characters: ten folders of 30 letters, too long for an 8-bit call to take with a
    // file name joined; their short names are nine characters each.
    std::string deepFolder = "D:", deepShortFolder = "D:";
    for (int i = 0; i < 10; ++i) {
        deepFolder += "\\abcdefghijklmnopqrstuvwxyz0123";
        deepShortFolder += "\\ABCDEF~1";
    }
    const std::wstring deepWide(deepFolder.begin(), deepFolder.end());
    const std::wstring deepShortWide(deepShortFolder.begin(), deepShortFolder.end());
    // 岚翎登陆器.exe: a launcher renamed with a Chinese name, in a folder of plain letters.
    const std::wstring chineseName = L"\\\u5c9a\u7fce\u767b\u9646\u5668.exe";
    return {
        {"AsciiIsTakenAsItIs", 1252, "D:\\Games\\game\\launcher.exe", L"D:\\Games\\game\\launcher.exe", false, L"",
         "D:\\Games\\game"},
        {"ChineseOn936KeepsItsLongName", 936, "D:\\Games\\\xe1\xb0\xf4\xe1\\launcher.exe", kChinese, true,
         kChineseShort, "D:\\Games\\\xe1\xb0\xf4\xe1"},
        {"ChineseOn1252TakesTheShortName", 1252, "D:\\Games\\??\\launcher.exe", kChinese, true, kChineseShort,
         "D:\\Games\\__~~~5DG"},
        {"OneCharacterLostOn949TakesTheShortName", 949, "D:\\Games\\?\xd6\xbf\\launcher.exe", kChinese, true,
         kChineseShort, "D:\\Games\\__~~~5DG"},
        {"EmojiOn936TakesTheShortName", 936, "D:\\Games\\game??\\launcher.exe",
         L"D:\\Games\\game\U0001F3AE\\launcher.exe", true, L"D:\\Games\\GAME~KWY", "D:\\Games\\GAME~KWY"},
        {"AccentOn1252KeepsItsLongName", 1252, "D:\\Games\\caf\xe9\\launcher.exe", kCafe, true, kCafeShort,
         "D:\\Games\\caf\xe9"},
        // The system gives a look-alike letter: "cafe" is another folder, maybe a real one.
        {"LookAlikeOn932TakesTheShortName", 932, "D:\\Games\\cafe\\launcher.exe", kCafe, true, kCafeShort,
         "D:\\Games\\CAF_~EZK"},
        {"LookAlikeOn949TakesTheShortName", 949, "D:\\Games\\cafe\\launcher.exe", kCafe, true, kCafeShort,
         "D:\\Games\\CAF_~EZK"},
        // A short name with a letter of the system's OEM code page, which 932 has only as a look-alike.
        {"ShortNameThatIsNotTrueEither", 932, "D:\\Games\\cafe\\launcher.exe", kCafe, true, L"D:\\Games\\CAF\u00c9~1",
         "<null>"},
        // With 8.3 names off the system gives the long path back as the short one.
        {"ShortNameOffGivesTheLongPathBack", 1252, "D:\\Games\\??\\launcher.exe", kChinese, true,
         L"D:\\Games\\\u5c9a\u7fce", "<null>"},
        {"NoShortName", 932, "D:\\Games\\cafe\\launcher.exe", kCafe, false, L"", "<null>"},
        // Only the launcher's own file name lacks an 8-bit form: its folder is named truly all the same.
        {"OnlyTheFileNameLacksAnEightBitFormNoShortNames", 1252, "D:\\Games\\LanLing\\?????.exe",
         L"D:\\Games\\LanLing" + chineseName, false, L"", "D:\\Games\\LanLing"},
        {"OnlyTheFileNameHasALookAlikeNoShortNames", 932, "D:\\Games\\LanLing\\cafe.exe",
         L"D:\\Games\\LanLing\\caf\u00e9.exe", false, L"", "D:\\Games\\LanLing"},
        {"FolderAndFileNameLackAnEightBitForm", 1252, "D:\\Games\\??\\?????.exe",
         L"D:\\Games\\\u5c9a\u7fce" + chineseName, true, kChineseShort, "D:\\Games\\__~~~5DG"},
        // A fullwidth 'a' and backslash in the file name, which the system may give as "a\": cut
        // there, the 8-bit path would name the folder "LanLing\a", another one.
        {"LookAlikeBackslashInTheFileNameDoesNotMoveTheCut", 1252, "D:\\Games\\LanLing\\a\\b.exe",
         L"D:\\Games\\LanLing\\\uff41\uff3cb.exe", true, L"D:\\Games\\LanLing", "D:\\Games\\LanLing"},
        // A path cut in its file name still holds the whole folder; cut in the folder's name, it does not.
        {"PathCutInTheFileNameKeepsItsFolder", 936, "D:\\Games\\laun", L"D:\\Games\\launcher.exe", false, L"",
         "D:\\Games"},
        {"PathCutInTheFolderTakesTheShortName", 936, "D:\\Gam", L"D:\\Games\\launcher.exe", true, L"D:\\Games",
         "D:\\Games"},
        {"Over260CharactersOn936KeepsItsLongName", 936, longNarrow, longWide, true, longShort, longNarrowFolder},
        {"Over260CharactersOn1252TakesTheShortName", 1252, longQuestions, longWide, true, longShort, longShortNarrow},
        {"FolderTooLongForTheEightBitCallsTakesTheShortName", 1252, deepFolder + "\\launcher.exe",
         deepWide + L"\\launcher.exe", true, deepShortWide, deepShortFolder},
        {"FolderTooLongWithShortNamesOffKeepsItsLongName", 1252, deepFolder + "\\launcher.exe",
         deepWide + L"\\launcher.exe", true, deepWide, deepFolder},
        {"FolderTooLongWithoutAShortNameKeepsItsLongName", 1252, deepFolder + "\\launcher.exe",
         deepWide + L"\\launcher.exe", false, L"", deepFolder},
        // The run directory of a launcher at a drive's root is the drive alone; the shell adds the root.
        {"DriveRoot", 932, "C:\\launcher.exe", L"C:\\launcher.exe", false, L"", "C:"},
        // Only the file name is Chinese here, and only the folder is checked: the drive is its
        // own 8-bit name and needs no short one.
        {"DriveRootWithAChineseName", 1252, "C:\\??.exe", L"C:\\\u5c9a\u7fce.exe", false, L"", "C:"},
        // A look-alike backslash cuts the 8-bit path in a folder that is not there; the drive is
        // its own 8-bit name, never asked for as a short one (that would be its current directory).
        {"DriveRootWithALookAlikeBackslashInTheFileName", 1252, "C:\\a\\b.exe", L"C:\\\uff41\uff3cb.exe", false, L"",
         "C:"},
        // UTF-8 as the system's code page holds every character, and takes no best-fit flag.
        {"Utf8CodePage", CP_UTF8, "D:\\Games\\\xe5\xb2\x9a\xe7\xbf\x8e\\launcher.exe", kChinese, true, kChineseShort,
         "D:\\Games\\\xe5\xb2\x9a\xe7\xbf\x8e"},
        {"Utf8CodePageWithALoneSurrogate", CP_UTF8, "D:\\Games\\\xef\xbf\xbd\\launcher.exe",
         L"D:\\Games\\\xd800\\launcher.exe", true, L"D:\\Games\\_~1", "D:\\Games\\_~1"},
        {"NoWidePathToCheckAgainst", 1252, "D:\\Games\\game\\launcher.exe", L"", false, L"", "<null>", false},
        {"NoEightBitPathTakesTheShortName", 1252, "", L"D:\\Games\\\u5c9a\u7fce\\launcher.exe", true, kChineseShort,
         "D:\\Games\\__~~~5DG"},
    };
}

TEST(TrueRunDirectory, IsTheSystemsFolderOrItsShortFormWhenEitherNamesTheFolderTruly) {
    for (const Case& c : Cases()) {
        current = &c;
        char* directory =
            TrueRunDirectory(c.narrowPath.empty() ? nullptr : c.narrowPath.c_str(),
                             c.hasWidePath ? c.widePath.c_str() : nullptr, ShortPathOfCurrent, c.codePage);
        EXPECT_EQ(TakeText(directory), c.expected) << c.name;
    }
    current = nullptr;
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

// The system's reads of the program's own path, failing as they may (a path longer than any
// buffer, no memory left).
DWORD WINAPI FailingModuleFileNameA(HMODULE, LPSTR, DWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

DWORD WINAPI FailingModuleFileNameW(HMODULE, LPWSTR, DWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

// Without a folder to name, an action would start or write at the root of the current drive.
TEST(FixRunDirectory, APathThatCannotBeReadLeavesNothingToActOn) {
    for (const bool narrowFails : {true, false}) {
        const void* narrowRead =
            narrowFails ? ReplaceImport("GetModuleFileNameA", reinterpret_cast<const void*>(FailingModuleFileNameA))
                        : nullptr;
        const void* wideRead =
            ReplaceImport("GetModuleFileNameW", reinterpret_cast<const void*>(FailingModuleFileNameW));
        FixRunDirectory();
        if (narrowRead != nullptr) ReplaceImport("GetModuleFileNameA", narrowRead);
        if (wideRead != nullptr) ReplaceImport("GetModuleFileNameW", wideRead);
        ASSERT_NE(wideRead, nullptr) << "the wide read cannot be replaced";
        ASSERT_EQ(narrowRead != nullptr, narrowFails) << "the 8-bit read cannot be replaced";
        EXPECT_EQ(RunDirectoryError(), static_cast<unsigned long>(ERROR_NOT_ENOUGH_MEMORY))
            << (narrowFails ? "both reads fail" : "the wide read fails");
    }
    FixRunDirectory();
    EXPECT_EQ(RunDirectoryError(), static_cast<unsigned long>(ERROR_SUCCESS));
}

}  // namespace
