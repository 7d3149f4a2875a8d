// The launcher's literal texts, made from the lists in texts.inc and names.inc. Like every
// file of the launcher, this one is compiled with -fexec-charset=GBK, so the Chinese literals
// become code page 936 bytes; tests pin every one in hex.
#include "texts.h"

// Each text from the same literal that sized its array: it fills the array exactly.
extern const LauncherTexts kTexts = {
#define LAUNCHER_TEXT(name, literal) .name = literal,
#include LAUNCHER_TEXTS_FILE
#undef LAUNCHER_TEXT
#define LAUNCHER_NAME(name, literal) .name = literal,
#include "names.inc"
#undef LAUNCHER_NAME
};
