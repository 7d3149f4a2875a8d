// The repaired content of Game.ini, worked out from the file's bytes alone, so that the
// repair's text rules can be checked without a disk or a window.
#pragma once

struct RepairedSettings {
    char* bytes;        // a new block owned by the caller; null when the file is already right
    unsigned int size;  // bytes in the block
};

// The content of a settings file (size bytes, NUL bytes allowed; ANSI, UTF-8 with a BOM or
// UTF-16 with a BOM) with the six engine entries of the first section "Game" standing once
// each, together where its first Library line stood (else after its last entry, else in a
// new section at the end). Engine lines elsewhere in a section "Game" go; every other byte
// stays as it was.
RepairedSettings RepairSettingsText(const char* content, unsigned int size);
