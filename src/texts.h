// Every literal text of the launcher, in one read-only object whose bounds are the
// constant area that the allocator never frees. Bytes are code page 936.
#pragma once

// The list of texts: texts.inc, or the file a build names instead (see the README).
#ifndef LAUNCHER_TEXTS_FILE
#define LAUNCHER_TEXTS_FILE "texts.inc"
#endif

// Each text's array is as long as its literal, so no text is cut or padded. Sizes are code
// page 936 bytes: every file that sees this struct is compiled to that code page, or two
// files would disagree on where a text lies.
static_assert(sizeof "\u5C9A" == 3, "compile with -fexec-charset=GBK: the texts are code page 936");

struct LauncherTexts {
#define LAUNCHER_TEXT(name, literal) char name[sizeof literal];
#include LAUNCHER_TEXTS_FILE
#undef LAUNCHER_TEXT
};

extern const LauncherTexts kTexts;
