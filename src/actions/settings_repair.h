// The repaired content of Game.ini, worked out from the file's bytes alone, so that the
// repair's text rules can be checked without a disk or a window.
#pragma once

struct RepairedSettings {
    char* bytes;          // a new block owned by the caller; null when the file is already right
    unsigned int size;    // bytes in the block
    unsigned long error;  // ERROR_SUCCESS, or why the file cannot be repaired (then bytes is null)
};

// One engine entry of section "Game", as the repair writes it: code page 936 texts.
struct EngineEntry {
    const char* key;
    const char* value;
};
constexpr int kEngineEntryCount = 6;
using EngineEntries = EngineEntry[kEngineEntryCount];

// The content of a settings file (size bytes, NUL bytes allowed) with the six engine entries
// of the first section "Game" standing once each, together where its first Library line
// stood (else after its last entry, else in a new section at the end). Engine lines
// elsewhere in a section "Game" go; every other character stays as it was.
// The result is a file that the game's profile reader on Windows reads as it is meant: ANSI
// text (any file without a byte-order mark) stays byte for byte; UTF-16LE with its mark stays
// UTF-16LE; a file marked UTF-8 or UTF-16BE, which that reader takes for ANSI text mark and
// all, becomes UTF-16LE with its mark. A file marked UTF-8 whose bytes are not UTF-8 cannot
// be converted without losing them: it is not repaired (ERROR_NO_UNICODE_TRANSLATION).
// ANSI text is understood in codePage, the system's ANSI code page (GetACP), as that reader
// understands it; the engine lines in it are code page 936 bytes whatever the code page.
RepairedSettings RepairSettingsText(const char* content, unsigned int size, unsigned int codePage);

// The same with the engine entries given (the first is the Library entry), for a check with
// texts of any length.
RepairedSettings RepairSettingsText(const char* content, unsigned int size, unsigned int codePage,
                                    const EngineEntries& entries);
