// Every literal text of the launcher, in one read-only object whose bounds are the
// constant area that the allocator never frees. Bytes are code page 936.
#pragma once

// The texts a player sees: texts.inc, or the file a build names instead (LAUNCHER_TEXTS).
// The names the program relies on always come from names.inc.
#ifndef LAUNCHER_TEXTS_FILE
#define LAUNCHER_TEXTS_FILE "texts.inc"
#endif

// Each text's array is as long as its literal, so no text is cut or padded. Sizes are code
// page 936 bytes: every file that sees this struct is compiled to that code page, or two
// files would disagree on where a text lies.
static_assert(sizeof "\u5C9A" == 3, "compile with -fexec-charset=GBK: the texts are code page 936");

// The texts first, then the names. Only LAUNCHER_TEXT is known inside a texts file and only
// LAUNCHER_NAME inside names.inc, so a name put into a texts file fails the build. A texts file
// also defines the release's facts (LAUNCHER_VERSION ...), which the version block carries.
struct LauncherTexts {
#define LAUNCHER_TEXT(name, literal) char name[sizeof literal];
#include LAUNCHER_TEXTS_FILE
#undef LAUNCHER_TEXT
#define LAUNCHER_NAME(name, literal) char name[sizeof literal];
#include "names.inc"
#undef LAUNCHER_NAME
};

extern const LauncherTexts kTexts;
