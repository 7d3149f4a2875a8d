// The launcher under test: started in a game folder with its window found; the lines its repair writes, from its texts.
#include "launcher.h"

#include "wait_until.h"
#include "window_search.h"

namespace e2e {

std::string EngineLines() {
    std::string lines;
    const char* const entries[][2] = {
        {kTexts.libraryKey, kTexts.libraryValue}, {kTexts.scriptsKey, kTexts.scriptsValue},
        {kTexts.titleKey, kTexts.titleValue},     {kTexts.rtp1Key, kTexts.emptyValue},
        {kTexts.rtp2Key, kTexts.emptyValue},      {kTexts.rtp3Key, kTexts.emptyValue}};
    for (const auto& entry : entries) lines += std::string(entry[0]) + "=" + entry[1] + "\r\n";
    return lines;
}

bool Launcher::Start(const std::string& folder, const std::string& currentDirectory) {
    if (!process.Start(folder + "\\launcher.exe", currentDirectory)) return false;
    window = WaitForWindow(process.Id(), kLauncherClass, testbed::kPatienceMs);
    if (window == nullptr) return false;
    WaitForInputIdle(process.Handle(), testbed::kPatienceMs);
    return true;
}

}  // namespace e2e
