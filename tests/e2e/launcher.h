// The launcher under test: its class and button captions and the lines its repair writes, from
// its texts, and a launcher started with its window found.
#pragma once
#include <windows.h>

#include <string>

#include "processes.h"
#include "texts.h"

namespace e2e {

// The launcher's class and button captions, from the launcher's own texts.
inline const char* const kLauncherClass = kTexts.windowClass;
inline const char* const kLoadCaption = kTexts.loadCaption;
inline const char* const kRepairCaption = kTexts.repairCaption;
inline const char* const kAboutCaption = kTexts.aboutCaption;

// The six engine lines the repair writes, each ended by CR LF.
std::string EngineLines();

// A launcher started in a scratch folder, with its window found.
struct Launcher {
    Process process;
    HWND window = nullptr;
    bool Start(const std::string& folder, const std::string& currentDirectory);
};

}  // namespace e2e
