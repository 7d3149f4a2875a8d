// Starts the real launcher.exe of a game folder and finds its window.
#include "launcher.h"

#include "window_search.h"

namespace e2e {

const char kLauncherClass[] = "LanLingLauncherWindow";
const char kLoadCaption[] = "载入游戏";
const char kRepairCaption[] = "游戏修复（打不开）";
const char kAboutCaption[] = "关于";

bool Launcher::Start(const std::string& folder, const std::string& currentDirectory) {
    if (!process.Start(folder + "\\launcher.exe", currentDirectory)) return false;
    window = WaitForWindow(process.Id(), kLauncherClass, 10000);
    if (window == nullptr) return false;
    WaitForInputIdle(process.Handle(), 5000);
    return true;
}

}  // namespace e2e
