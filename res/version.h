// The values of the launcher's version block: the release's facts as the texts file sets them
// (texts.inc, or the file a build names instead), read here without its texts.
#pragma once
#include "texts_file.h"  // LAUNCHER_TEXTS_FILE, the build's texts file
#define LAUNCHER_TEXT(name, literal)
#include LAUNCHER_TEXTS_FILE
#undef LAUNCHER_TEXT

// The version's text from its four numbers ("1.0.0.0" from 1, 0, 0, 0), so the two cannot differ.
#define LAUNCHER_VERSION_TEXT_OF(major, minor, patch, build) #major "." #minor "." #patch "." #build
#define LAUNCHER_VERSION_TEXT_FROM(...) LAUNCHER_VERSION_TEXT_OF(__VA_ARGS__)
#define LAUNCHER_VERSION_TEXT LAUNCHER_VERSION_TEXT_FROM(LAUNCHER_VERSION)
