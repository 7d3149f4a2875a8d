// The launcher under test: its class and button captions, and a launcher started with its window found.
#pragma once
#include <windows.h>

#include <string>

#include "processes.h"

namespace e2e {

// The launcher's class and captions in code page 936, as the user sees them.
extern const char kLauncherClass[];
extern const char kLoadCaption[];
extern const char kRepairCaption[];
extern const char kAboutCaption[];

// A launcher started in a scratch folder, with its window found.
struct Launcher {
    Process process;
    HWND window = nullptr;
    bool Start(const std::string& folder, const std::string& currentDirectory);
};

}  // namespace e2e
