// The engine entries of section "Game" put right in the bytes of a settings file, line by
// line as the game's profile reader sees them, keeping every other character where it stood.
#include "actions/settings_repair.h"

#include <windows.h>

#include "runtime/text.h"
#include "texts.h"

namespace {

// In the order the lines are written.
const EngineEntries kEngineEntries = {
    {kTexts.libraryKey, kTexts.libraryValue}, {kTexts.scriptsKey, kTexts.scriptsValue},
    {kTexts.titleKey, kTexts.titleValue},     {kTexts.rtp1Key, kTexts.emptyValue},
    {kTexts.rtp2Key, kTexts.emptyValue},      {kTexts.rtp3Key, kTexts.emptyValue},
};
constexpr int kLibrary = 0;

// The two forms of a file that the game's reader on Windows reads as they are meant: ANSI
// bytes without a mark, and UTF-16LE code units behind the mark FF FE.
enum class Encoding { Ansi, Utf16Le };

constexpr unsigned char kUtf16LeMark[] = {0xFF, 0xFE};

// The file's text behind its byte-order mark, one code unit at a time.
struct FileText {
    const unsigned char* units;
    unsigned int count;
    Encoding encoding;
    unsigned int codePage;  // the code page in which the game's reader reads ANSI text

    int Width() const { return encoding == Encoding::Utf16Le ? 2 : 1; }
    unsigned int At(unsigned int i) const {
        if (encoding == Encoding::Utf16Le) return units[2 * i] | units[2 * i + 1] << 8;
        return units[i];
    }
};

// The file's text in the form it is written back in. Windows' reader takes a file for
// Unicode only when it starts with FF FE; a UTF-8 or UTF-16BE mark would be ANSI bytes of
// its first line there, so such text is converted to UTF-16LE, character for character.
struct SourceText {
    FileText text;
    void* converted;            // the block that holds converted units, else null
    const void* trailing;       // an odd byte behind UTF-16 text: it stays the file's last byte
    unsigned int trailingSize;
    unsigned long error;        // ERROR_SUCCESS, or why the text cannot be converted
};

SourceText ReadSource(const unsigned char* bytes, unsigned int size, unsigned int codePage) {
    SourceText source = {{bytes, size, Encoding::Ansi, codePage}, nullptr, nullptr, 0, ERROR_SUCCESS};
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const unsigned int count = (size - 2) / 2;
        source.text = {bytes + 2, count, Encoding::Utf16Le, 0};
        source.trailing = bytes + 2 + 2 * count;
        source.trailingSize = size - 2 - 2 * count;
        if (bytes[0] == 0xFE && count > 0) {
            // Big-endian units, each swapped: every unit is kept, paired surrogates or not.
            unsigned char* swapped = static_cast<unsigned char*>(AllocateBlock(2 * count));
            for (unsigned int i = 0; i < count; ++i) {
                swapped[2 * i] = bytes[2 + 2 * i + 1];
                swapped[2 * i + 1] = bytes[2 + 2 * i];
            }
            source.converted = swapped;
            source.text.units = swapped;
        }
    } else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        source.text = {bytes + 3, 0, Encoding::Utf16Le, 0};
        const char* utf8 = reinterpret_cast<const char*>(bytes + 3);
        const int length = static_cast<int>(size - 3);
        if (length == 0) return source;
        // Bytes that are not UTF-8 have no character to keep: refused, not replaced.
        const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, length, nullptr, 0);
        if (count <= 0) {
            source.error = ERROR_NO_UNICODE_TRANSLATION;
            return source;
        }
        WCHAR* wide = static_cast<WCHAR*>(AllocateBlock(sizeof(WCHAR) * static_cast<unsigned int>(count)));
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, length, wide, count);
        source.converted = wide;
        // A WCHAR is a UTF-16LE unit in memory on every Windows.
        source.text = {reinterpret_cast<const unsigned char*>(wide), static_cast<unsigned int>(count),
                       Encoding::Utf16Le, 0};
    }
    return source;
}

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
    int engineKey;    // index in the engine entries of an entry's key, or -1
};

// Whether units [from, to) of a line that opens with '[' are a header, whose name ends at
// the line's last ']', and whether that name is "Game".
bool ReadHeader(const FileText& text, unsigned int from, unsigned int to, bool& game) {
    unsigned int close = 0;
    for (unsigned int i = from + 1; i < to; ++i) {
        if (text.At(i) == ']') close = i;
    }
    if (close == 0) return false;
    unsigned int nameFrom = from + 1;
    unsigned int nameTo = close;
    while (nameFrom < nameTo && IsBlank(text.At(nameFrom))) ++nameFrom;
    while (nameTo > nameFrom && IsBlank(text.At(nameTo - 1))) --nameTo;
    game = SpellsName(text, nameFrom, nameTo, kTexts.game);
    return true;
}

// The same for ANSI bytes, read as the game's reader reads them: converted to characters in
// the system's code page first. A byte that is a lead byte in one code page is a whole
// character in another, and the trail byte of a double-byte character may be 0x5D.
bool ReadAnsiHeader(const FileText& text, unsigned int from, unsigned int to, bool& game) {
    const char* bytes = reinterpret_cast<const char*>(text.units + from);
    const int length = static_cast<int>(to - from);
    const int count = MultiByteToWideChar(text.codePage, 0, bytes, length, nullptr, 0);
    // A code page the system cannot convert in: each byte a character of its own.
    if (count <= 0) return ReadHeader(text, from, to, game);
    WCHAR* wide = static_cast<WCHAR*>(AllocateBlock(sizeof(WCHAR) * static_cast<unsigned int>(count)));
    MultiByteToWideChar(text.codePage, 0, bytes, length, wide, count);
    const FileText line = {reinterpret_cast<const unsigned char*>(wide), static_cast<unsigned int>(count),
                           Encoding::Utf16Le, 0};
    const bool header = ReadHeader(line, 0, line.count, game);
    FreeBlock(wide);
    return header;
}

LineMeaning Understand(const FileText& text, const Line& line, const EngineEntries& entries) {
    unsigned int from = line.start;
    unsigned int to = line.contentEnd;
    // Spaces and tabs are never part of a double-byte character, in any system code page.
    while (from < to && IsBlank(text.At(from))) ++from;
    while (to > from && IsBlank(text.At(to - 1))) --to;
    if (from == to) return {LineKind::Blank, false, -1};
    if (text.At(from) == ';') return {LineKind::Comment, false, -1};
    if (text.At(from) == '[') {
        bool game = false;
        const bool header =
            text.encoding == Encoding::Ansi ? ReadAnsiHeader(text, from, to, game) : ReadHeader(text, from, to, game);
        if (header) return {LineKind::Header, game, -1};
    }
    // '=' is never the trail byte of a double-byte character, so a plain search is safe.
    unsigned int keyEnd = from;
    while (keyEnd < to && text.At(keyEnd) != '=') ++keyEnd;
    while (keyEnd > from && IsBlank(text.At(keyEnd - 1))) --keyEnd;
    for (int k = 0; k < kEngineEntryCount; ++k) {
        if (SpellsName(text, from, keyEnd, entries[k].key)) return {LineKind::Entry, false, k};
    }
    return {LineKind::Entry, false, -1};
}

// The new file, written unit by unit in the file's own encoding.
struct Output {
    char* block;
    unsigned int capacity;
    unsigned int size;
    Encoding encoding;
    unsigned int lastLineEnd;  // where the last line end written begins

    // Room for count more bytes. The block grows as the pieces come, so no text, however
    // long, outgrows it.
    void Reserve(unsigned int count) {
        if (count <= capacity - size) return;
        const unsigned int grown = size + count > 2 * capacity ? size + count : 2 * capacity;
        char* larger = static_cast<char*>(AllocateBlock(grown));
        CopyMemory(larger, block, size);
        FreeBlock(block);
        block = larger;
        capacity = grown;
    }
    void PutBytes(const void* bytes, unsigned int count) {
        if (count == 0) return;
        Reserve(count);
        CopyMemory(block + size, bytes, count);
        size += count;
    }
    void PutUnit(unsigned int unit) {
        Reserve(2);
        if (encoding == Encoding::Utf16Le) {
            block[size++] = static_cast<char>(unit & 0xFF);
            block[size++] = static_cast<char>(unit >> 8);
        } else {
            block[size++] = static_cast<char>(unit);
        }
    }
    void PutLines(const FileText& text, unsigned int from, unsigned int to) {
        PutBytes(text.units + from * text.Width(), (to - from) * text.Width());
    }
    // A code page 936 text of the launcher, converted to the file's encoding through a block
    // of the text's own measure.
    void PutText(const char* text, int length) {
        if (encoding == Encoding::Ansi) {
            PutBytes(text, length);
            return;
        }
        const int wideLength = length > 0 ? MultiByteToWideChar(936, 0, text, length, nullptr, 0) : 0;
        if (wideLength <= 0) return;
        WCHAR* wide = static_cast<WCHAR*>(AllocateBlock(sizeof(WCHAR) * static_cast<unsigned int>(wideLength)));
        MultiByteToWideChar(936, 0, text, length, wide, wideLength);
        for (int i = 0; i < wideLength; ++i) PutUnit(wide[i]);
        FreeBlock(wide);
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
void PutEngineLines(Output& out, const LineEnd& lineEnd, const EngineEntries& entries) {
    for (const EngineEntry& entry : entries) {
        out.PutText(entry.key, TextLength(entry.key));
        out.PutUnit('=');
        out.PutText(entry.value, TextLength(entry.value));
        PutLineEnd(out, lineEnd);
    }
}

// Room for the engine lines at first; the block grows when they need more.
constexpr unsigned int kFirstRoom = 1024;

}  // namespace

RepairedSettings RepairSettingsText(const char* content, unsigned int size, unsigned int codePage) {
    return RepairSettingsText(content, size, codePage, kEngineEntries);
}

RepairedSettings RepairSettingsText(const char* content, unsigned int size, unsigned int codePage,
                                    const EngineEntries& entries) {
    const SourceText source = ReadSource(reinterpret_cast<const unsigned char*>(content), size, codePage);
    if (source.error != ERROR_SUCCESS) return {nullptr, 0, source.error};
    const FileText& text = source.text;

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
        const LineMeaning meaning = Understand(text, line, entries);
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
    const unsigned int firstRoom = sizeof kUtf16LeMark + text.count * text.Width() + source.trailingSize + kFirstRoom;
    Output out = {static_cast<char*>(AllocateBlock(firstRoom)), firstRoom, 0, text.encoding, 0};
    if (text.encoding == Encoding::Utf16Le) out.PutBytes(kUtf16LeMark, sizeof kUtf16LeMark);
    inGame = false;
    index = 0;
    for (unsigned int at = 0; NextLine(text, at, line); at = line.end, ++index) {
        const LineMeaning meaning = Understand(text, line, entries);
        if (meaning.kind == LineKind::Header) inGame = meaning.gameHeader;
        if (index == libraryLine) {
            PutEngineLines(out, lineEnd, entries);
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
        if (index == lastGameEntry && libraryLine < 0) PutEngineLines(out, lineEnd, entries);
    }
    if (!gameSeen) {
        out.PutText(kTexts.sectionOpen, TextLength(kTexts.sectionOpen));
        out.PutText(kTexts.game, TextLength(kTexts.game));
        out.PutText(kTexts.sectionClose, TextLength(kTexts.sectionClose));
        PutLineEnd(out, lineEnd);
        PutEngineLines(out, lineEnd, entries);
    }
    // Every line written so far has a line end; the last one loses it again.
    if (!lastLineEnded) out.size = out.lastLineEnd;
    // An odd byte behind UTF-16 text stays the file's last byte.
    out.PutBytes(source.trailing, source.trailingSize);
    FreeBlock(source.converted);

    if (out.size == size) {
        unsigned int same = 0;
        while (same < size && out.block[same] == content[same]) ++same;
        if (same == size) {
            FreeBlock(out.block);
            return {nullptr, 0, ERROR_SUCCESS};
        }
    }
    return {out.block, out.size, ERROR_SUCCESS};
}
