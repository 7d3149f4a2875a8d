// The engine entries of section "Game" put right in the bytes of a settings file, line by
// line as the game's profile reader sees them, keeping every other byte where it stood.
#include "actions/settings_repair.h"

#include <windows.h>

#include "runtime/text.h"
#include "texts.h"

namespace {

struct EngineEntry {
    const char* key;
    const char* value;
};

// In the order the lines are written.
const EngineEntry kEngineEntries[] = {
    {kTexts.libraryKey, kTexts.libraryValue}, {kTexts.scriptsKey, kTexts.scriptsValue},
    {kTexts.titleKey, kTexts.titleValue},     {kTexts.rtp1Key, kTexts.emptyValue},
    {kTexts.rtp2Key, kTexts.emptyValue},      {kTexts.rtp3Key, kTexts.emptyValue},
};
constexpr int kEngineEntryCount = sizeof kEngineEntries / sizeof kEngineEntries[0];
constexpr int kLibrary = 0;

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

// The file's text behind its byte-order mark, one code unit at a time.
struct FileText {
    const unsigned char* units;
    unsigned int count;
    Encoding encoding;

    int Width() const { return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be ? 2 : 1; }
    unsigned int At(unsigned int i) const {
        if (encoding == Encoding::Utf16Le) return units[2 * i] | units[2 * i + 1] << 8;
        if (encoding == Encoding::Utf16Be) return units[2 * i] << 8 | units[2 * i + 1];
        return units[i];
    }
};

struct Line {
    unsigned int start;       // first unit
    unsigned int contentEnd;  // where the line end begins
    unsigned int end;         // behind the line end (CR LF, LF or CR; none on a last line)
};

bool NextLine(const FileText& text, unsigned int from, Line& line) {
    if (from >= text.count) return false;
    unsigned int i = from;
    while (i < text.count && text.At(i) != '\r' && text.At(i) != '\n') ++i;
    line.start = from;
    line.contentEnd = i;
    if (i < text.count && text.At(i) == '\r') ++i;
    if (i < text.count && text.At(i) == '\n') ++i;
    line.end = i;
    return true;
}

bool IsBlank(unsigned int unit) { return unit == ' ' || unit == '\t'; }

unsigned int LowerAscii(unsigned int unit) { return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit; }

// Whether units [from, to) spell word, in any letter case.
bool SpellsName(const FileText& text, unsigned int from, unsigned int to, const char* word) {
    if (to - from != static_cast<unsigned int>(TextLength(word))) return false;
    for (unsigned int i = from; i < to; ++i) {
        if (LowerAscii(text.At(i)) != LowerAscii(static_cast<unsigned char>(word[i - from]))) return false;
    }
    return true;
}

enum class LineKind { Blank, Comment, Header, Entry };

struct LineMeaning {
    LineKind kind;
    bool gameHeader;  // a header of a section "Game"
    int engineKey;    // index in kEngineEntries of an entry's key, or -1
};

LineMeaning Understand(const FileText& text, const Line& line) {
    unsigned int from = line.start;
    unsigned int to = line.contentEnd;
    while (from < to && IsBlank(text.At(from))) ++from;
    while (to > from && IsBlank(text.At(to - 1))) --to;
    if (from == to) return {LineKind::Blank, false, -1};
    if (text.At(from) == ';') return {LineKind::Comment, false, -1};
    if (text.At(from) == '[') {
        // The name ends at the last ']', read character by character in ANSI text, where
        // the trail byte of a double-byte character may be 0x5D.
        unsigned int close = 0;
        for (unsigned int i = from + 1; i < to; ++i) {
            const unsigned int unit = text.At(i);
            if (text.encoding == Encoding::Ansi && unit >= 0x81 && unit <= 0xFE) {
                ++i;
            } else if (unit == ']') {
                close = i;
            }
        }
        if (close != 0) {
            unsigned int nameFrom = from + 1;
            unsigned int nameTo = close;
            while (nameFrom < nameTo && IsBlank(text.At(nameFrom))) ++nameFrom;
            while (nameTo > nameFrom && IsBlank(text.At(nameTo - 1))) --nameTo;
            return {LineKind::Header, SpellsName(text, nameFrom, nameTo, kTexts.game), -1};
        }
    }
    // '=' is never the trail byte of a double-byte character, so a plain search is safe.
    unsigned int keyEnd = from;
    while (keyEnd < to && text.At(keyEnd) != '=') ++keyEnd;
    while (keyEnd > from && IsBlank(text.At(keyEnd - 1))) --keyEnd;
    for (int k = 0; k < kEngineEntryCount; ++k) {
        if (SpellsName(text, from, keyEnd, kEngineEntries[k].key)) return {LineKind::Entry, false, k};
    }
    return {LineKind::Entry, false, -1};
}

// The new file, written unit by unit in the file's own encoding.
struct Output {
    char* block;
    unsigned int size;
    Encoding encoding;
    unsigned int lastLineEnd;  // where the last line end written begins

    void PutBytes(const void* bytes, unsigned int count) {
        CopyMemory(block + size, bytes, count);
        size += count;
    }
    void PutUnit(unsigned int unit) {
        if (encoding == Encoding::Utf16Le) {
            block[size++] = static_cast<char>(unit & 0xFF);
            block[size++] = static_cast<char>(unit >> 8);
        } else if (encoding == Encoding::Utf16Be) {
            block[size++] = static_cast<char>(unit >> 8);
            block[size++] = static_cast<char>(unit & 0xFF);
        } else {
            block[size++] = static_cast<char>(unit);
        }
    }
    void PutLines(const FileText& text, unsigned int from, unsigned int to) {
        PutBytes(text.units + from * text.Width(), (to - from) * text.Width());
    }
    // A code page 936 text of the launcher, converted to the file's encoding.
    void PutText(const char* text, int length) {
        if (encoding == Encoding::Ansi) {
            PutBytes(text, length);
            return;
        }
        WCHAR wide[64] = {};
        const int wideLength = MultiByteToWideChar(936, 0, text, length, wide, 64);
        if (encoding == Encoding::Utf8) {
            char utf8[192] = {};
            PutBytes(utf8, WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, utf8, sizeof utf8, nullptr, nullptr));
            return;
        }
        for (int i = 0; i < wideLength; ++i) PutUnit(wide[i]);
    }
};

// The file's own line end: that of its first line, CR LF when it has none.
struct LineEnd {
    unsigned int units[2];
    int count;
};

void PutLineEnd(Output& out, const LineEnd& lineEnd) {
    out.lastLineEnd = out.size;
    for (int i = 0; i < lineEnd.count; ++i) out.PutUnit(lineEnd.units[i]);
}

// The six engine lines, each ended by the file's line end.
void PutEngineLines(Output& out, const LineEnd& lineEnd) {
    for (const EngineEntry& entry : kEngineEntries) {
        char line[64];
        const int keyLength = TextLength(entry.key);
        const int valueLength = TextLength(entry.value);
        CopyMemory(line, entry.key, keyLength);
        line[keyLength] = '=';
        CopyMemory(line + keyLength + 1, entry.value, valueLength);
        out.PutText(line, keyLength + 1 + valueLength);
        PutLineEnd(out, lineEnd);
    }
}

}  // namespace

RepairedSettings RepairSettingsText(const char* content, unsigned int size) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(content);
    // The game's reader knows these byte-order marks; any other file is ANSI text.
    Encoding encoding = Encoding::Ansi;
    unsigned int markSize = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        encoding = Encoding::Utf8, markSize = 3;
    } else if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        encoding = Encoding::Utf16Le, markSize = 2;
    } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        encoding = Encoding::Utf16Be, markSize = 2;
    }
    FileText text = {bytes + markSize, 0, encoding};
    text.count = (size - markSize) / text.Width();

    // First pass: where the engine lines go, and the file's line end.
    LineEnd lineEnd = {{'\r', '\n'}, 2};
    bool lineEndSeen = false;
    bool inGame = false;
    bool inFirstGame = false;
    bool gameSeen = false;
    long libraryLine = -1;    // the first Library line of the first section "Game"
    long lastGameEntry = -1;  // the last entry (or the header) of the first section "Game"
    bool lastLineEnded = true;
    Line line;
    long index = 0;
    for (unsigned int at = 0; NextLine(text, at, line); at = line.end, ++index) {
        if (!lineEndSeen && line.end > line.contentEnd) {
            lineEndSeen = true;
            lineEnd.count = static_cast<int>(line.end - line.contentEnd);
            lineEnd.units[0] = text.At(line.contentEnd);
            if (lineEnd.count == 2) lineEnd.units[1] = text.At(line.contentEnd + 1);
        }
        lastLineEnded = line.end > line.contentEnd;
        const LineMeaning meaning = Understand(text, line);
        if (meaning.kind == LineKind::Header) {
            inGame = meaning.gameHeader;
            inFirstGame = inGame && !gameSeen;
            gameSeen = gameSeen || inGame;
            if (inFirstGame) lastGameEntry = index;
        } else if (meaning.kind == LineKind::Entry && inFirstGame) {
            if (meaning.engineKey < 0) lastGameEntry = index;
            if (meaning.engineKey == kLibrary && libraryLine < 0) libraryLine = index;
        }
    }

    // Second pass: copy the file, with the engine lines in their one place. Every line
    // written is ended here; a file whose last line had no line end gets none at the end.
    Output out = {static_cast<char*>(AllocateBlock(size + 1024)), 0, encoding, 0};
    out.PutBytes(content, markSize);
    inGame = false;
    index = 0;
    for (unsigned int at = 0; NextLine(text, at, line); at = line.end, ++index) {
        const LineMeaning meaning = Understand(text, line);
        if (meaning.kind == LineKind::Header) inGame = meaning.gameHeader;
        if (index == libraryLine) {
            PutEngineLines(out, lineEnd);
            continue;
        }
        if (inGame && meaning.engineKey >= 0) continue;
        out.PutLines(text, line.start, line.contentEnd);
        if (line.end > line.contentEnd) {
            out.lastLineEnd = out.size;
            out.PutLines(text, line.contentEnd, line.end);
        } else {
            PutLineEnd(out, lineEnd);
        }
        if (index == lastGameEntry && libraryLine < 0) PutEngineLines(out, lineEnd);
    }
    if (!gameSeen) {
        out.PutText(kTexts.sectionOpen, TextLength(kTexts.sectionOpen));
        out.PutText(kTexts.game, TextLength(kTexts.game));
        out.PutText(kTexts.sectionClose, TextLength(kTexts.sectionClose));
        PutLineEnd(out, lineEnd);
        PutEngineLines(out, lineEnd);
    }
    // Every line written so far has a line end; the last one loses it again.
    if (!lastLineEnded) out.size = out.lastLineEnd;
    // An odd byte behind UTF-16 text stays the file's last byte.
    out.PutBytes(content + markSize + text.count * text.Width(), size - markSize - text.count * text.Width());

    if (out.size == size) {
        unsigned int same = 0;
        while (same < size && out.block[same] == content[same]) ++same;
        if (same == size) {
            FreeBlock(out.block);
            return {nullptr, 0};
        }
    }
    return {out.block, out.size};
}
