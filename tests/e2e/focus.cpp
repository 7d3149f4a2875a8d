// Focus and foreground of another process's windows, each wait bounded.
#include "focus.h"

#include "input.h"
#include "wait_until.h"
#include "window_search.h"

namespace e2e {

HWND FocusOf(DWORD threadId) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
    return info.hwndFocus;
}

bool WaitForFocus(DWORD threadId, HWND window, DWORD timeoutMs) {
    return testbed::WaitUntil([&] { return FocusOf(threadId) == window; }, timeoutMs);
}

bool WaitForForeground(HWND window, DWORD timeoutMs) {
    return testbed::WaitUntil([&] { return GetForegroundWindow() == window; }, timeoutMs);
}

::testing::AssertionResult BringToFront(HWND window) {
    SetForegroundWindow(window);
    // A short look: when the system does not hand the foreground over, a click does it.
    if (WaitForForeground(window, 1500)) return ::testing::AssertionSuccess();
    // Wine takes the foreground back for a window whose program is told that the X focus went
    // to it; a real click on the caption moves the X focus itself, as a user would.
    RECT frame;
    GetWindowRect(window, &frame);
    POINT clientTop = {0, 0};
    ClientToScreen(window, &clientTop);
    const POINT caption = {(frame.left + frame.right) / 2, (frame.top + clientTop.y) / 2};
    if (GetAncestor(WindowFromPoint(caption), GA_ROOT) == window) MouseDrag(caption, caption);
    SetForegroundWindow(window);
    if (WaitForForeground(window, testbed::kPatienceMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the foreground stayed with " << Describe(GetForegroundWindow())
                                         << ", not " << Describe(window);
}

}  // namespace e2e
