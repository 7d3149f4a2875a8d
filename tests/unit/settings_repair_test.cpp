// The repaired content of Game.ini: every file shape players meet, judged byte for byte and
// by what the game's profile reader then finds in section "Game".
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "actions/settings_repair.h"
#include "platform.h"
#include "runtime/text.h"
#include "test_heap.h"
#include "texts.h"

namespace {

const bool heapReady = UseProcessHeap();

// Test literals are code page 936, as in the file of an ANSI settings file. The engine lines
// from the launcher's own texts.
const std::string kEngine = std::string(kTexts.libraryKey) + "=" + kTexts.libraryValue + "\r\n" + kTexts.scriptsKey +
                            "=" + kTexts.scriptsValue + "\r\n" + kTexts.titleKey + "=" + kTexts.titleValue + "\r\n" +
                            kTexts.rtp1Key + "=\r\n" + kTexts.rtp2Key + "=\r\n" + kTexts.rtp3Key + "=";
const std::string kEngineLines = kEngine + "\r\n";

std::string WithLineFeeds(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

// The forms a settings file comes in: ANSI, or behind a byte-order mark UTF-8, UTF-16LE, UTF-16BE.
enum class Encoding { Ansi, Utf8, Utf16, Utf16Be };

// The same text as a file in another encoding, with its byte-order mark.
std::string Encoded(const std::string& cp936, Encoding encoding) {
    if (encoding == Encoding::Ansi) return cp936;
    std::wstring wide(cp936.size(), L'\0');
    wide.resize(MultiByteToWideChar(936, 0, cp936.data(), static_cast<int>(cp936.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    if (encoding == Encoding::Utf16 || encoding == Encoding::Utf16Be) {
        std::string units(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
        if (encoding == Encoding::Utf16) return "\xFF\xFE" + units;
        for (size_t i = 0; i < units.size(); i += 2) std::swap(units[i], units[i + 1]);
        return "\xFE\xFF" + units;
    }
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0],
                                    static_cast<int>(utf8.size()), nullptr, nullptr));
    return "\xEF\xBB\xBF" + utf8;
}

// The form a repair leaves a file in: what Windows' reader reads as it is meant.
Encoding RepairedForm(Encoding encoding) { return encoding == Encoding::Ansi ? Encoding::Ansi : Encoding::Utf16; }

// The repaired file on a system whose ANSI code page is codePage; the same file when nothing
// needed changing.
std::string Repaired(const std::string& before, UINT codePage = 936) {
    RepairedSettings repaired = RepairSettingsText(before.data(), static_cast<unsigned int>(before.size()), codePage);
    if (repaired.bytes == nullptr) return before;
    std::string after(repaired.bytes, repaired.size);
    FreeBlock(repaired.bytes);
    return after;
}

bool Unchanged(const std::string& file, UINT codePage = 936) {
    RepairedSettings repaired = RepairSettingsText(file.data(), static_cast<unsigned int>(file.size()), codePage);
    FreeBlock(repaired.bytes);
    return repaired.bytes == nullptr;
}

// What the system's own profile reader (GetPrivateProfileStringA: Wine's under the test bed) finds in a
// section of these file bytes, in this process's code page.
std::string GameReads(const std::string& name, const std::string& file, const char* key, const char* section = "Game") {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "settings-repair-" + name + ".ini";
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(handle, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(handle);
    std::string value(16 * 1024, '\0');
    value.resize(
        GetPrivateProfileStringA(section, key, "(missing)", &value[0], static_cast<DWORD>(value.size()), path.c_str()));
    DeleteFileA(path.c_str());
    return value;
}

// Text in a code page as characters, and back.
std::wstring WideOf(const std::string& bytes, UINT codePage) {
    std::wstring wide(bytes.size(), L'\0');
    wide.resize(MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    return wide;
}

std::string BytesOf(const std::wstring& text, UINT codePage) {
    std::string bytes(text.size() * 4, '\0');
    bytes.resize(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &bytes[0],
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    return bytes;
}

// A model of the game's reader on Windows, GetPrivateProfileStringA, written from its rules.
// Encodings, which Wine's reader does not follow (it also takes EF BB BF for UTF-8 and FE FF
// for UTF-16BE): only a file that starts with FF FE is Unicode, read as UTF-16LE behind that
// mark; every other file is ANSI text in the system's code page, a UTF-8 or UTF-16BE mark
// included, so the mark is part of the first line and hides a section header there. ANSI text
// is converted to characters in that code page first and parsed character by character, so a
// byte that is a lead byte in one code page may be a whole character in another. Values come
// back in the system's code page. The rest is an INI reader's plain rules: lines end at CR or
// LF; a line that opens with '[' is a header when a ']' follows, the name ending at the last;
// the first section of the name, in any letter case; its first entry of the key; spaces and
// tabs around names and values dropped; ';' opens a comment line.
// Sources for the rule on encodings:
// - Microsoft, WritePrivateProfileString (learn.microsoft.com/windows/win32/api/winbase/
//   nf-winbase-writeprivateprofilestringa): "If the file was created using Unicode characters,
//   the function writes Unicode characters to the file. Otherwise, the function writes ANSI
//   characters."
// - Raymond Chen, "Can INI files be Unicode? Yes, they can, but it has to be your idea", The Old
//   New Thing, 2024-06-06 (devblogs.microsoft.com/oldnewthing/20240606-00/?p=109861): the profile
//   functions keep a file Unicode when it already is, and never make one so themselves.
// - Tera Term's developer notes on the Win32 API, "ini file" (teratermproject.github.io/manual/5/
//   ja/reference/dev/win32api.html; in English in its sources, doc/en/html/reference/dev/
//   win32api.html): on Windows 10 and 11 a file that starts with the UTF-16LE BOM FF FE is a
//   Unicode ini file; any other is read and written in the ANSI code page.
// - Thomas Weller's answer to "How do WritePrivateProfileStringA() and Unicode go together?" on
//   Stack Overflow (read in its copy at fixeme.com/how-do-writeprivateprofilestringa-and-unicode-
//   go-together/), tested on Windows 10 21H1: a UTF-8 BOM is not recognised, and with the first
//   section on line 1 none of that section's keys can be read; a UTF-16BE mark is not honoured.
// - NSIS issue "Wrong modification with UTF-8 (with BOM) INI and WriteINIStr" (github.com/
//   jimpark/unsis/issues/5), Windows XP and 7: the first section of a UTF-8 file with a BOM is
//   not found, so the writer adds it a second time.
struct ModelEntry {
    std::wstring key, value;
};

struct ModelSection {
    std::wstring name;  // empty for the lines before the first header
    std::vector<ModelEntry> entries;
};

std::wstring Trimmed(const std::wstring& s) {
    const size_t first = s.find_first_not_of(L" \t");
    return first == std::wstring::npos ? std::wstring() : s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

// ASCII letters in lower case, every other character as it is.
std::wstring LowerAscii(std::wstring name) {
    for (wchar_t& c : name) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return name;
}

std::vector<ModelSection> WindowsSections(const std::string& file, UINT codePage) {
    const bool unicode = file.size() >= 2 && file[0] == '\xFF' && file[1] == '\xFE';
    std::wstring text;
    if (unicode) {
        for (size_t i = 2; i + 1 < file.size(); i += 2) {
            text += static_cast<wchar_t>(static_cast<unsigned char>(file[i]) |
                                         static_cast<unsigned char>(file[i + 1]) << 8);
        }
    } else {
        text = WideOf(file, codePage);
    }
    std::vector<ModelSection> sections(1);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L';') continue;
        const size_t close = line.rfind(L']');
        if (line[0] == L'[' && close != std::wstring::npos && close > 0) {
            sections.push_back({Trimmed(line.substr(1, close - 1)), {}});
            continue;
        }
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) continue;
        sections.back().entries.push_back({Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))});
    }
    return sections;
}

// What the model finds for a key of a section (both in the system's code page, as the 8-bit
// function takes them): the first entry of the key in the first section of the name.
std::string WindowsReads(const std::string& file, const std::string& key, UINT codePage = 936,
                         const std::string& section = "Game") {
    const std::wstring sectionName = LowerAscii(WideOf(section, codePage));
    const std::wstring keyName = LowerAscii(WideOf(key, codePage));
    for (const ModelSection& found : WindowsSections(file, codePage)) {
        if (LowerAscii(found.name) != sectionName) continue;
        for (const ModelEntry& entry : found.entries) {
            if (LowerAscii(entry.key) == keyName) return BytesOf(entry.value, codePage);
        }
        break;
    }
    return "(missing)";
}

// Everything the game's reader finds in a file: for the first section of each name, the values
// of each key in the order they stand (the reader gives the first), names in lower case.
using Readings = std::map<std::pair<std::wstring, std::wstring>, std::vector<std::wstring>>;

Readings ReadingsOf(const std::string& file, UINT codePage) {
    Readings readings;
    std::set<std::wstring> seen;
    for (const ModelSection& section : WindowsSections(file, codePage)) {
        const std::wstring name = LowerAscii(section.name);
        if (!seen.insert(name).second) continue;  // a later section of a name is never read
        for (const ModelEntry& entry : section.entries) {
            readings[{name, LowerAscii(entry.key)}].push_back(entry.value);
        }
    }
    return readings;
}

// What a repaired file must read as: section "Game" holds each engine entry once, with the
// launcher's values as this code page reads them; every other entry of every section reads as
// it did.
Readings ExpectedReadings(const std::string& before, UINT codePage) {
    const bool unicode = before.size() >= 2 && before[0] == '\xFF' && before[1] == '\xFE';
    const std::string engine = "[Game]\r\n" + kEngineLines;
    Readings expected = ReadingsOf(before, codePage);
    for (const auto& entry : ReadingsOf(unicode ? Encoded(engine, Encoding::Utf16) : engine, codePage)) {
        expected[entry.first] = entry.second;
    }
    return expected;
}

// Both readers, Wine's and the model of Windows', find the six engine entries in the file.
void ExpectBothReadersFindTheEngineEntries(const std::string& name, const std::string& file,
                                           const std::string& library = kTexts.libraryValue,
                                           const std::string& title = kTexts.titleValue) {
    const struct {
        const char* key;
        std::string value;
    } entries[] = {{kTexts.libraryKey, library}, {kTexts.scriptsKey, kTexts.scriptsValue}, {kTexts.titleKey, title},
                   {kTexts.rtp1Key, ""},         {kTexts.rtp2Key, ""},                     {kTexts.rtp3Key, ""}};
    for (const auto& entry : entries) {
        EXPECT_EQ(GameReads(name, file, entry.key), entry.value) << "Wine's reader, " << entry.key;
        EXPECT_EQ(WindowsReads(file, entry.key), entry.value) << "Windows' reader, " << entry.key;
    }
}

// A literal's bytes, NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

struct Shape {
    const char* name;
    std::string before;
    std::string after;
};

std::string Megabyte(const char* section) {
    std::string text = std::string("[") + section + "]\r\n";
    for (int i = 0; text.size() < 500 * 1000; ++i) text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    return text;
}

const Shape kShapes[] = {
    {"Empty", "", "[Game]\r\n" + kEngineLines},
    {"OtherSectionsNoFinalLineEnd", "[Audio]\r\nVolume=80", "[Audio]\r\nVolume=80\r\n[Game]\r\n" + kEngine},
    {"RepairedTwiceByAnOlderLauncher",
     "[Game]\r\nLibrary=RGSS103J.dll\r\nScripts=Data\\Scripts.rxdata\r\nTitle=岚翎RPG特别篇\r\nRTP1=\r\nRTP2=\r\nRTP3=\r\n"
     "library=RGSS103J.dll\r\nSCRIPTS=Data\\Scripts.rxdata\r\nFullscreen=1\r\ntitle=Old\r\nRtp1=Standard\r\nRTP2=\r\n"
     "Rtp3=\r\nScripts=Data\\Old.rxdata\r\nTITLE=Older\r\nRTP1=\r\n[Audio]\r\nVolume=80\r\n",
     "[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n[Audio]\r\nVolume=80\r\n"},
    {"CommentsBlankLinesAndSpacedKey",
     "; 游戏设置\r\n\r\n[game]\r\n; 引擎\r\n  library = RGSS102E.dll  \r\n\r\nFullscreen=1\r\nTitle=旧\r\n\r\n[Audio]\r\nVolume=80\r\n",
     "; 游戏设置\r\n\r\n[game]\r\n; 引擎\r\n" + kEngineLines + "\r\nFullscreen=1\r\n\r\n[Audio]\r\nVolume=80\r\n"},
    {"NoLibraryLine", "[Game]\r\nFullscreen=1\r\n; about audio\r\n\r\n[Audio]\r\nVolume=80\r\n",
     "[Game]\r\nFullscreen=1\r\n" + kEngineLines + "; about audio\r\n\r\n[Audio]\r\nVolume=80\r\n"},
    {"LineFeedsOnly", "[Game]\nFullscreen=1\nTitle=Old\n[Audio]\nVolume=80\n",
     "[Game]\nFullscreen=1\n" + WithLineFeeds(kEngineLines) + "[Audio]\nVolume=80\n"},
    {"LastLineUnended", "[Game]\r\nFullscreen=1", "[Game]\r\nFullscreen=1\r\n" + kEngine},
    // The lines go where the first Library line stood, not the last.
    {"TwoLibraryLines", "[Game]\r\nLibrary=a\r\nFullscreen=1\r\nLibrary=b\r\n",
     "[Game]\r\n" + kEngineLines + "Fullscreen=1\r\n"},
    {"TwoGameSections",
     "[Game]\r\nFullscreen=1\r\n[Audio]\r\nVolume=80\r\n[GAME]\r\nLibrary=Old.dll\r\nSaves=3\r\nTitle=Old\r\n",
     "[Game]\r\nFullscreen=1\r\n" + kEngineLines + "[Audio]\r\nVolume=80\r\n[GAME]\r\nSaves=3\r\n"},
    {"EngineKeysOfOtherSectionsStay", "Library=top\r\n[Mod]\r\nLibrary=mod.dll\r\n[Game]\r\nLibrary=\r\n",
     "Library=top\r\n[Mod]\r\nLibrary=mod.dll\r\n[Game]\r\n" + kEngineLines},
    // UTF-8 without a mark is ANSI text to both readers: its bytes stay as they are.
    {"Utf8WithoutAMark", "[Game]\r\nName=\xE5\xB2\x9A\xE7\xBF\x8E\r\nLibrary=\r\n",
     "[Game]\r\nName=\xE5\xB2\x9A\xE7\xBF\x8E\r\n" + kEngineLines},
    {"NulAndBytesOutsideTheCodePage",
     Bytes("; \x80\xFF\r\n[Game]\r\nNote=a\0b\r\nLibrary=\r\nName=\xFF\xFE\x80\r\n"),
     Bytes("; \x80\xFF\r\n[Game]\r\nNote=a\0b\r\n") + kEngineLines + "Name=\xFF\xFE\x80\r\n"},
    // 0x81 0x5D is one character, not a '[' line closed by ']': the section "Game" goes on.
    {"TrailByteLikeABracket", "[Game]\r\nLibrary=\r\n[\x81\x5D\r\nTitle=Old\r\n",
     "[Game]\r\n" + kEngineLines + "[\x81\x5D\r\n"},
    // A header's name ends at its last ']': "Game] ; old" is another section, which the game does
    // not read, so its entries stay and the engine lines go into the section Game.
    {"HeaderWithASecondBracket", "[Game] ; old]\r\nLibrary=old.dll\r\nTitle=Old\r\n[Game]\r\nFullscreen=1\r\n",
     "[Game] ; old]\r\nLibrary=old.dll\r\nTitle=Old\r\n[Game]\r\nFullscreen=1\r\n" + kEngineLines},
    {"OnlyAHeaderWithASecondBracket", "[Game] ; old]\r\nLibrary=old.dll\r\n",
     "[Game] ; old]\r\nLibrary=old.dll\r\n[Game]\r\n" + kEngineLines},
    {"AboutOneMegabyte", Megabyte("Before") + "[Game]\r\nLibrary=RGSS102E.dll\r\nTitle=Old\r\n" + Megabyte("After"),
     Megabyte("Before") + "[Game]\r\n" + kEngineLines + Megabyte("After")},
};

bool AnsiOnly(const Shape& shape) {
    // NUL bytes, bytes outside the code page and UTF-8 bytes without a mark belong to ANSI files only.
    const std::string name = shape.name;
    return name == "NulAndBytesOutsideTheCodePage" || name == "Utf8WithoutAMark";
}

// ANSI and UTF-16LE files keep their form; files marked UTF-8 or UTF-16BE, which Windows'
// reader would take for ANSI text, become UTF-16LE with its mark.
TEST(RepairSettingsText, EveryShapeEndsWithTheEngineLinesOnceAndTheRestKept) {
    for (const Shape& shape : kShapes) {
        for (Encoding encoding : {Encoding::Ansi, Encoding::Utf8, Encoding::Utf16, Encoding::Utf16Be}) {
            if (encoding != Encoding::Ansi && AnsiOnly(shape)) continue;
            const std::string name = std::string(shape.name) + "-" + std::to_string(static_cast<int>(encoding));
            SCOPED_TRACE(name);
            const std::string after = Repaired(Encoded(shape.before, encoding));
            EXPECT_TRUE(after == Encoded(shape.after, RepairedForm(encoding))) << "got:\n" << after;
            EXPECT_TRUE(Unchanged(after)) << "a second repair would write again";
            ExpectBothReadersFindTheEngineEntries(name, after);
            EXPECT_EQ(ReadingsOf(after, 936), ExpectedReadings(Encoded(shape.before, RepairedForm(encoding)), 936))
                << "every other entry of every section reads as it did";
        }
    }
}

// ANSI files read on systems of each code page: headers whose last character is a double-byte
// character in one code page and a whole character in another (or a lead byte whose next
// byte, ']', is no trail byte there). The bytes are those of files written in code page 1252,
// in 932, or in 936 and 949 alike.
struct CodePageShape {
    const char* name;
    std::string before;
    // The repaired file under each code page in kCodePages; empty where that code page takes
    // these bytes for a lead byte before a byte that is no trail byte in it, which each system's
    // conversion settles its own way: there the readers alone judge.
    std::string after[4];
};

const UINT kCodePages[] = {936, 1252, 932, 949};

// Café read in code page 1252 (0xE9 0x5D is one character in 936 and 932), and [Game] without
// a Library line: the engine lines belong to [Game], not to the section after it.
const std::string kCafe = "[Game]\r\nFullscreen=1\r\n[Caf\xE9]\r\nLibrary=mine.dll\r\nTitle=Mine\r\n";
const std::string kCafeAsAHeader =
    "[Game]\r\nFullscreen=1\r\n" + kEngineLines + "[Caf\xE9]\r\nLibrary=mine.dll\r\nTitle=Mine\r\n";
const std::string kCafeInGame = "[Game]\r\nFullscreen=1\r\n[Caf\xE9]\r\n" + kEngineLines;
// Jeu vidéo à: the section after [Game] keeps its Title and RTP1 lines where it is a section.
const std::string kJeu = "[Game]\r\nLibrary=old.dll\r\n[Jeu vid\xE9o \xE0]\r\nTitle=Mon jeu\r\nRTP1=Standard\r\n";
const std::string kJeuAsAHeader =
    "[Game]\r\n" + kEngineLines + "[Jeu vid\xE9o \xE0]\r\nTitle=Mon jeu\r\nRTP1=Standard\r\n";
const std::string kJeuInGame = "[Game]\r\n" + kEngineLines + "[Jeu vid\xE9o \xE0]\r\n";
// Paramètres été, a section before [Game] and one after it.
const std::string kParametres =
    "[Param\xE8tres \xE9t\xE9]\r\nScripts=Data\\Mine.rxdata\r\n[Game]\r\nTitle=Old\r\n[Param\xE8tres \xE9t\xE9]\r\n"
    "RTP2=Mine\r\n";
const std::string kParametresAsAHeader = "[Param\xE8tres \xE9t\xE9]\r\nScripts=Data\\Mine.rxdata\r\n[Game]\r\n" +
                                        kEngineLines + "[Param\xE8tres \xE9t\xE9]\r\nRTP2=Mine\r\n";
const std::string kParametresInGame =
    "[Param\xE8tres \xE9t\xE9]\r\nScripts=Data\\Mine.rxdata\r\n[Game]\r\n[Param\xE8tres \xE9t\xE9]\r\n" + kEngineLines;
// Half-width katakana \xB1 in code page 932, a lead byte in 936.
const std::string kKatakana = "[Game]\r\nFullscreen=1\r\n[\xB1]\r\nLibrary=mine.dll\r\nRTP3=Mine\r\n";
const std::string kKatakanaAsAHeader =
    "[Game]\r\nFullscreen=1\r\n" + kEngineLines + "[\xB1]\r\nLibrary=mine.dll\r\nRTP3=Mine\r\n";
const std::string kKatakanaInGame = "[Game]\r\nFullscreen=1\r\n[\xB1]\r\n" + kEngineLines;
// \xB0\xE0 is one character in 936 and 949; in 932 a katakana, then a lead byte before ']'.
const std::string kHanzi = "[Game]\r\nLibrary=old.dll\r\n[\xB0\xE0]\r\nTitle=Mine\r\n";
const std::string kHanziAsAHeader = "[Game]\r\n" + kEngineLines + "[\xB0\xE0]\r\nTitle=Mine\r\n";
const std::string kHanziInGame = "[Game]\r\n" + kEngineLines + "[\xB0\xE0]\r\n";

// A header of over 300 characters whose last byte before the ']' the code page decides.
const std::string kLongName = std::string(300, 'x') + "\xE9";
const std::string kLong = "[Game]\r\nFullscreen=1\r\n[" + kLongName + "]\r\nLibrary=mine.dll\r\n";
const std::string kLongAsAHeader =
    "[Game]\r\nFullscreen=1\r\n" + kEngineLines + "[" + kLongName + "]\r\nLibrary=mine.dll\r\n";
const std::string kLongInGame = "[Game]\r\nFullscreen=1\r\n[" + kLongName + "]\r\n" + kEngineLines;

const CodePageShape kCodePageShapes[] = {
    {"Cafe", kCafe, {kCafeInGame, kCafeAsAHeader, kCafeInGame, ""}},
    {"JeuVideo", kJeu, {kJeuInGame, kJeuAsAHeader, kJeuInGame, ""}},
    {"Parametres", kParametres, {kParametresInGame, kParametresAsAHeader, kParametresInGame, ""}},
    {"Katakana", kKatakana, {kKatakanaInGame, kKatakanaAsAHeader, kKatakanaAsAHeader, ""}},
    {"Hanzi", kHanzi, {kHanziAsAHeader, kHanziAsAHeader, kHanziInGame, kHanziAsAHeader}},
    {"LongHeader", kLong, {kLongInGame, kLongAsAHeader, kLongInGame, ""}},
};

// The repair reads an ANSI file in the system's code page, as the game's reader there does:
// every section reads as it did, and section "Game" holds the engine entries once each.
TEST(RepairSettingsText, AnsiTextIsReadInTheSystemsCodePage) {
    for (const CodePageShape& shape : kCodePageShapes) {
        for (size_t page = 0; page < std::size(kCodePages); ++page) {
            const UINT codePage = kCodePages[page];
            SCOPED_TRACE(std::string(shape.name) + " in code page " + std::to_string(codePage));
            const std::string after = Repaired(shape.before, codePage);
            if (!shape.after[page].empty()) {
                EXPECT_TRUE(after == shape.after[page]) << "got:\n" << after;
            }
            EXPECT_EQ(ReadingsOf(after, codePage), ExpectedReadings(shape.before, codePage));
            EXPECT_TRUE(Unchanged(after, codePage)) << "a second repair would write again";
            if (codePage != GetACP()) continue;
            // The system's own reader, in this process's code page, finds the same in every section.
            for (const auto& entry : ReadingsOf(after, codePage)) {
                const std::string section = BytesOf(entry.first.first, codePage);
                const std::string key = BytesOf(entry.first.second, codePage);
                if (section.empty()) continue;
                EXPECT_EQ(GameReads(shape.name, after, key.c_str(), section.c_str()),
                          BytesOf(entry.second.front(), codePage))
                    << "the system's reader, [" << section << "] " << key;
            }
        }
    }
    // A code page the system cannot convert in reads each byte as a character of its own.
    EXPECT_TRUE(Repaired(kCafe, 12345) == kCafeAsAHeader);
}

// The model of Windows' reader tells the forms apart as the platform does. On Windows the real
// reader must agree with the model on every form; Wine's reader honours the UTF-8 mark, which is
// why the repair is judged by the model and not by the reader of the test bed alone.
TEST(RepairSettingsText, TheModelOfWindowsReaderTakesOnlyFfFeForUnicode) {
    const std::string file = "[Game]\r\nTitle=岚翎\r\n";
    EXPECT_EQ(WindowsReads(Encoded(file, Encoding::Ansi), "title"), "岚翎");
    EXPECT_EQ(WindowsReads(Encoded(file, Encoding::Utf16), "Title"), "岚翎");
    EXPECT_EQ(WindowsReads(Encoded(file, Encoding::Utf8), "Title"), "(missing)");
    EXPECT_EQ(WindowsReads(Encoded("\r\n" + file, Encoding::Utf8), "Title"), "\xE5\xB2\x9A\xE7\xBF\x8E");
    EXPECT_EQ(WindowsReads(Encoded(file, Encoding::Utf16Be), "Title"), "(missing)");
    if (testbed::RunningUnderWine()) {
        EXPECT_EQ(GameReads("model-utf8", Encoded(file, Encoding::Utf8), "Title"), "岚翎") << "Wine honours the mark";
        return;
    }
    const std::string forms[] = {Encoded(file, Encoding::Ansi), Encoded(file, Encoding::Utf16),
                                 Encoded(file, Encoding::Utf8), Encoded("\r\n" + file, Encoding::Utf8),
                                 Encoded(file, Encoding::Utf16Be)};
    for (const std::string& form : forms) {
        SCOPED_TRACE(&form - forms);
        EXPECT_EQ(GameReads("model-windows", form, "Title"), WindowsReads(form, "Title"));
    }
}

// Every character kept: what has no character to convert is not converted by guesswork.
TEST(RepairSettingsText, TextThatIsNotWhatItsMarkSaysIsKeptWhole) {
    // Code page 936 text in a file marked UTF-8 has no UTF-8 characters to keep: not repaired.
    const std::string notUtf8[] = {"\xEF\xBB\xBF[Game]\r\nTitle=旧\r\nLibrary=\r\n",
                                   "\xEF\xBB\xBF[Game]\r\nLibrary=\r\n\xFF", "\xEF\xBB\xBF[Game]\r\nLibrary=\xE5\xB2"};
    for (const std::string& file : notUtf8) {
        SCOPED_TRACE(&file - notUtf8);
        const RepairedSettings repaired = RepairSettingsText(file.data(), static_cast<unsigned int>(file.size()), 936);
        EXPECT_EQ(repaired.bytes, nullptr);
        EXPECT_EQ(repaired.error, static_cast<unsigned long>(ERROR_NO_UNICODE_TRANSLATION));
    }
    // An odd byte behind UTF-16 text stays the file's last byte, big-endian text turned round.
    const std::string before = "[Game]\r\nLibrary=\r\n";
    const std::string after = Encoded("[Game]\r\n" + kEngineLines, Encoding::Utf16) + "\x41";
    EXPECT_TRUE(Repaired(Encoded(before, Encoding::Utf16) + "\x41") == after);
    EXPECT_TRUE(Repaired(Encoded(before, Encoding::Utf16Be) + "\x41") == after);
    // Units that make no character in UTF-16BE (a lone surrogate) are kept unit for unit.
    EXPECT_TRUE(Repaired(Encoded(before, Encoding::Utf16Be) + std::string("\xD8\x00", 2)) ==
                after.substr(0, after.size() - 1) + std::string("\x00\xD8", 2));
}

// Engine texts of any length (a game renamed with a long title): the new file grows with them.
TEST(RepairSettingsText, EngineTextsOfAnyLengthFitInTheNewFile) {
    std::string title;
    while (title.size() < 3000) title += "岚翎RPG特别篇";
    const std::string library = std::string(500, 'L') + ".dll";
    const EngineEntries entries = {{"Library", library.c_str()}, {"Scripts", "Data\\Scripts.rxdata"},
                                   {"Title", title.c_str()},     {"RTP1", ""},
                                   {"RTP2", ""},                 {"RTP3", ""}};
    const std::string engineLines = "Library=" + library + "\r\nScripts=Data\\Scripts.rxdata\r\nTitle=" + title +
                                    "\r\nRTP1=\r\nRTP2=\r\nRTP3=\r\n";
    const Shape shapes[] = {{"Empty", "", "[Game]\r\n" + engineLines},
                            {"LibraryLine", "[Game]\r\nLibrary=\r\nFullscreen=1\r\n",
                             "[Game]\r\n" + engineLines + "Fullscreen=1\r\n"}};
    for (const Shape& shape : shapes) {
        for (Encoding encoding : {Encoding::Ansi, Encoding::Utf8, Encoding::Utf16}) {
            const std::string name =
                std::string("long-") + shape.name + "-" + std::to_string(static_cast<int>(encoding));
            SCOPED_TRACE(name);
            const std::string before = Encoded(shape.before, encoding);
            const RepairedSettings repaired =
                RepairSettingsText(before.data(), static_cast<unsigned int>(before.size()), 936, entries);
            ASSERT_NE(repaired.bytes, nullptr);
            EXPECT_GE(HeapSize(GetProcessHeap(), 0, repaired.bytes), repaired.size) << "the block holds what it says";
            const std::string after(repaired.bytes, repaired.size);
            FreeBlock(repaired.bytes);
            EXPECT_TRUE(after == Encoded(shape.after, RepairedForm(encoding)));
            ExpectBothReadersFindTheEngineEntries(name, after, library, title);
        }
    }
}

TEST(RepairSettingsText, ARepairedFileNeedsNoWrite) {
    EXPECT_TRUE(Unchanged("[Game]\r\n" + kEngineLines));
    EXPECT_TRUE(Unchanged("[Audio]\nVolume=80\n[Game]\n" + WithLineFeeds(kEngineLines) + "Fullscreen=1\n"));
    EXPECT_TRUE(Unchanged(Encoded("; 设置\r\n[Game]\r\n" + kEngine, Encoding::Utf16)));
    // Right values, but not together, or one key twice: the file is rewritten.
    const size_t afterLibrary = kEngineLines.find("\r\n") + 2;
    EXPECT_FALSE(Unchanged("[Game]\r\n" + kEngineLines.substr(0, afterLibrary) + "Fullscreen=1\r\n" +
                           kEngineLines.substr(afterLibrary)));
    EXPECT_FALSE(Unchanged("[Game]\r\n" + kEngineLines + "rtp3=\r\n"));
}

}  // namespace
