// The repaired content of Game.ini: every file shape players meet, judged byte for byte and
// by what the game's profile reader then finds in section "Game".
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "actions/settings_repair.h"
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

enum class Encoding { Ansi, Utf8, Utf16 };

// The same text as a file in another encoding, with its byte-order mark.
std::string Encoded(const std::string& cp936, Encoding encoding) {
    if (encoding == Encoding::Ansi) return cp936;
    std::wstring wide(cp936.size(), L'\0');
    wide.resize(MultiByteToWideChar(936, 0, cp936.data(), static_cast<int>(cp936.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    if (encoding == Encoding::Utf16) {
        return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    }
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0],
                                    static_cast<int>(utf8.size()), nullptr, nullptr));
    return "\xEF\xBB\xBF" + utf8;
}

// The repaired file; the same file when nothing needed changing.
std::string Repaired(const std::string& before) {
    RepairedSettings repaired = RepairSettingsText(before.data(), static_cast<unsigned int>(before.size()));
    if (repaired.bytes == nullptr) return before;
    std::string after(repaired.bytes, repaired.size);
    FreeBlock(repaired.bytes);
    return after;
}

bool Unchanged(const std::string& file) {
    RepairedSettings repaired = RepairSettingsText(file.data(), static_cast<unsigned int>(file.size()));
    FreeBlock(repaired.bytes);
    return repaired.bytes == nullptr;
}

// What the game reads from section "Game" of these file bytes.
std::string GameReads(const std::string& name, const std::string& file, const char* key) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "settings-repair-" + name + ".ini";
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(handle, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(handle);
    char value[256];
    GetPrivateProfileStringA("Game", key, "(missing)", value, sizeof value, path.c_str());
    DeleteFileA(path.c_str());
    return value;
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
    {"TwoGameSections",
     "[Game]\r\nFullscreen=1\r\n[Audio]\r\nVolume=80\r\n[GAME]\r\nLibrary=Old.dll\r\nSaves=3\r\nTitle=Old\r\n",
     "[Game]\r\nFullscreen=1\r\n" + kEngineLines + "[Audio]\r\nVolume=80\r\n[GAME]\r\nSaves=3\r\n"},
    {"EngineKeysOfOtherSectionsStay", "Library=top\r\n[Mod]\r\nLibrary=mod.dll\r\n[Game]\r\nLibrary=\r\n",
     "Library=top\r\n[Mod]\r\nLibrary=mod.dll\r\n[Game]\r\n" + kEngineLines},
    {"NulAndBytesOutsideTheCodePage",
     Bytes("; \x80\xFF\r\n[Game]\r\nNote=a\0b\r\nLibrary=\r\nName=\xFF\xFE\x80\r\n"),
     Bytes("; \x80\xFF\r\n[Game]\r\nNote=a\0b\r\n") + kEngineLines + "Name=\xFF\xFE\x80\r\n"},
    // 0x81 0x5D is one character, not a '[' line closed by ']': the section "Game" goes on.
    {"TrailByteLikeABracket", "[Game]\r\nLibrary=\r\n[\x81\x5D\r\nTitle=Old\r\n",
     "[Game]\r\n" + kEngineLines + "[\x81\x5D\r\n"},
    {"AboutOneMegabyte", Megabyte("Before") + "[Game]\r\nLibrary=RGSS102E.dll\r\nTitle=Old\r\n" + Megabyte("After"),
     Megabyte("Before") + "[Game]\r\n" + kEngineLines + Megabyte("After")},
};

TEST(RepairSettingsText, EveryShapeEndsWithTheEngineLinesOnceAndTheRestKept) {
    for (const Shape& shape : kShapes) {
        for (Encoding encoding : {Encoding::Ansi, Encoding::Utf8, Encoding::Utf16}) {
            // NUL bytes and bytes outside the code page belong to ANSI files only.
            if (encoding != Encoding::Ansi && std::string(shape.name) == "NulAndBytesOutsideTheCodePage") continue;
            const std::string name = std::string(shape.name) + "-" + std::to_string(static_cast<int>(encoding));
            SCOPED_TRACE(name);
            const std::string after = Repaired(Encoded(shape.before, encoding));
            EXPECT_TRUE(after == Encoded(shape.after, encoding)) << "got:\n" << after;
            EXPECT_TRUE(Unchanged(after)) << "a second repair would write again";
            EXPECT_EQ(GameReads(name, after, "Library"), "RGSS103J.dll");
            EXPECT_EQ(GameReads(name, after, "Scripts"), "Data\\Scripts.rxdata");
            EXPECT_EQ(GameReads(name, after, "Title"), kTexts.titleValue);
            for (const char* rtp : {"RTP1", "RTP2", "RTP3"}) EXPECT_EQ(GameReads(name, after, rtp), "") << rtp;
        }
    }
}

TEST(RepairSettingsText, ARepairedFileNeedsNoWrite) {
    EXPECT_TRUE(Unchanged("[Game]\r\n" + kEngineLines));
    EXPECT_TRUE(Unchanged("[Audio]\nVolume=80\n[Game]\n" + WithLineFeeds(kEngineLines) + "Fullscreen=1\n"));
    EXPECT_TRUE(Unchanged(Encoded("; 设置\r\n[Game]\r\n" + kEngine, Encoding::Utf16)));
    // Right values, but not together, or one key twice: the file is rewritten.
    EXPECT_FALSE(Unchanged("[Game]\r\nLibrary=RGSS103J.dll\r\nFullscreen=1\r\n" + kEngineLines.substr(22)));
    EXPECT_FALSE(Unchanged("[Game]\r\n" + kEngineLines + "rtp3=\r\n"));
}

}  // namespace
