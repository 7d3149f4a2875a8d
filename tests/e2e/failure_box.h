// The box of an action that failed (load game, repair), checked whole from the launcher's texts.
#pragma once
#include <windows.h>

#include <string>

#include "launcher.h"

namespace e2e {

// The text of an action's failure box for path and error: intro, path, a blank line, and the
// system's reason built here with FormatMessageA from the number and the path (a route other
// than the launcher's own insert filler), or the number alone where the system has no text.
std::string FailureBoxText(const char* intro, const std::string& path, DWORD error);

// Waits for a box of the launcher's actions and checks it: caption, text, owned by the launcher
// window, OK only, an icon. Presses OK and waits until the box is gone and the window enabled.
void ExpectActionBox(Launcher& launcher, const char* caption, const std::string& text);

// Waits for the launcher's failure box and checks it: caption, text, owned by the launcher
// window, OK only, an icon. Presses OK and waits until the box is gone and the window enabled.
void ExpectFailureBox(Launcher& launcher, const char* caption, const char* intro, const std::string& path, DWORD error);

}  // namespace e2e
