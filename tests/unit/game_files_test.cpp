// The box for the files a game still lacks after a repair: which lines it holds, in which
// order, for every mix of missing files; and no box when none lacks.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "actions/game_files.h"
#include "runtime/text.h"
#include "system_text.h"
#include "texts.h"

namespace {

// The folder name has non-ASCII characters. Every expected line repeats it byte for byte after the
// looked-in lead.
const char kFolder[] = "D:\\Games\\岚翎";
// The fields are whether the file is there and the error found for it. kBadFormat is an absent
// file with ERROR_BAD_EXE_FORMAT (193), which the library line explains with the system's own
// reason.
constexpr NeededFile kThere = {true, ERROR_SUCCESS};
constexpr NeededFile kAbsent = {false, ERROR_SUCCESS};
constexpr NeededFile kBadFormat = {false, ERROR_BAD_EXE_FORMAT};

// Builds the location part of a line: the looked-in lead, the folder, then end, which says whether
// system folders were searched too.
std::string Where(const char* end) { return std::string(kTexts.lookedInFolder) + kFolder + end; }
// The library line ends with the also-in-system-folders wording. The scripts and player lines
// below use the only-in-folder wording.
const std::string kLibrary = kTexts.missingLibrary + std::string(kTexts.libraryValue) +
                             Where(kTexts.lookedAlsoInSystemFolders) + "\r\n";
// The system's own reason for a 64-bit or broken library, its insert the library's name.
const std::string kBadLibrary = kTexts.missingLibrary + std::string(kTexts.libraryValue) +
                                Where(kTexts.lookedAlsoInSystemFolders) + kTexts.unusableReasonLead +
                                kTexts.reasonLabel + testbed::SystemText(ERROR_BAD_EXE_FORMAT, kTexts.libraryValue) +
                                " " + kTexts.codeLabel + "193\r\n";
const std::string kScripts =
    kTexts.missingScripts + std::string(kTexts.scriptsValue) + Where(kTexts.lookedOnlyInFolder) + "\r\n";
// The player's name is the literal Game.exe rather than a text constant.
const std::string kPlayer = kTexts.missingPlayer + std::string("Game.exe") + Where(kTexts.lookedOnlyInFolder) + "\r\n";
const std::string kAdvice = kTexts.missingFilesAdvice;
// When any library line is present, the library advice is appended after the general advice.
const std::string kLibraryAdvice = kTexts.missingFilesAdvice + std::string(kTexts.missingLibraryAdvice);

// The files are given in the order library, scripts, player, as the table's row names show.
struct Row {
    const char* name;
    GameFiles files;
    const char* lines;  // null: no box
};

// gtest calls this to print a parameter, so failures show the row's name instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class MissingFilesText : public ::testing::TestWithParam<Row> {};

// Expected must not be given a null lines value, and letters other than L, B, S and P are ignored.
// For example, "BP" gives the intro, kBadLibrary, kPlayer, then kLibraryAdvice, because B sets
// library.
std::string Expected(const Row& row) {
    // The lines named by letter: L library, B bad library, S scripts, P player.
    std::string text = kTexts.missingFilesIntro;
    bool library = false;
    for (const char* p = row.lines; *p != '\0'; ++p) {
        switch (*p) {
        case 'L': text += kLibrary, library = true; break;
        case 'B': text += kBadLibrary, library = true; break;
        case 'S': text += kScripts; break;
        case 'P': text += kPlayer; break;
        }
    }
    return text + (library ? kLibraryAdvice : kAdvice);
}

TEST_P(MissingFilesText, NamesEachMissingFileInOrder) {
    const Row& row = GetParam();
    char* text = DescribeMissingFiles(row.files, kFolder);
    // A null lines value means every file is there, so DescribeMissingFiles must answer null.
    if (row.lines == nullptr) {
        EXPECT_EQ(text, nullptr) << "a box though nothing lacks";
    } else {
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), Expected(row));
    }
    FreeBlock(text);
}

// The table covers every mix of the three files being there or absent, plus a library refused for
// its format, alone and with a missing player. The lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingFilesText,
    ::testing::Values(Row{"NothingLacks", {kThere, kThere, kThere}, nullptr},
                      Row{"Library", {kAbsent, kThere, kThere}, "L"},
                      Row{"Scripts", {kThere, kAbsent, kThere}, "S"},
                      Row{"Player", {kThere, kThere, kAbsent}, "P"},
                      Row{"LibraryAndScripts", {kAbsent, kAbsent, kThere}, "LS"},
                      Row{"LibraryAndPlayer", {kAbsent, kThere, kAbsent}, "LP"},
                      Row{"ScriptsAndPlayer", {kThere, kAbsent, kAbsent}, "SP"},
                      Row{"All", {kAbsent, kAbsent, kAbsent}, "LSP"},
                      Row{"RefusedLibrary", {kBadFormat, kThere, kThere}, "B"},
                      Row{"RefusedLibraryAndPlayer", {kBadFormat, kThere, kAbsent}, "BP"}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
