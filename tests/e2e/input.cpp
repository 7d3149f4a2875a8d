// Messages, keys and mouse input, sent as another program or the user would send them.
#include "input.h"

#include <vector>

#include "focus.h"
#include "wait_until.h"

namespace e2e {

// Nonzero only when the target's thread handled the message within timeoutMs; the message's own
// result is dropped, so an ended or hung thread gives false.
bool SendBounded(HWND target, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(target, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result) != 0;
}

void PostKey(HWND target, WORD key) {
    const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    // lParam holds a repeat count of 1 and the scan code in bits 16 to 23; the key-up also sets
    // bits 30 and 31, key previously down and now released.
    PostMessageA(target, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageA(target, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

// One SendInput batch keeps the presses together: modifiers down in order, the key down and up,
// then the modifiers up in reverse, e.g. {Ctrl, Shift} with S gives Ctrl, Shift, S down, S up,
// Shift up, Ctrl up.
void TypeKeys(std::initializer_list<WORD> modifiers, WORD key) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD m : modifiers) add(m, false);
    add(key, false);
    add(key, true);
    for (auto m = modifiers.end(); m != modifiers.begin();) add(*--m, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The events carry no coordinates and no absolute flag, so each acts at the cursor that
// SetCursorPos has just placed.
void MouseDrag(POINT press, POINT release) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    SetCursorPos(press.x, press.y);
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &input, sizeof input);
    Sleep(50);
    SetCursorPos(release.x, release.y);
    input.mi.dwFlags = MOUSEEVENTF_MOVE;  // the move the system sees before the release
    SendInput(1, &input, sizeof input);
    Sleep(50);
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
}

void RealClick(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    MouseDrag(middle, middle);
}

namespace {

// Each of the two rounds waits until BM_GETSTATE, each query bounded by 500 ms, reports the pushed
// look, then sends the look off whether or not it was seen; the first round not seen gives false.
bool MarkersHandled(HWND button, DWORD timeoutMs) {
    for (int round = 0; round < 2; ++round) {
        if (!PostMessageA(button, BM_SETSTATE, TRUE, 0)) return false;
        const bool handled = testbed::WaitUntil(
            [&] {
                DWORD_PTR state = 0;
                return SendMessageTimeoutA(button, BM_GETSTATE, 0, 0, SMTO_NORMAL, 500, &state) != 0 &&
                       (state & BST_PUSHED) != 0;
            },
            timeoutMs);
        SendBounded(button, BM_SETSTATE, FALSE, 0);
        if (!handled) return false;
    }
    return true;
}

// A box's own loop handles posted messages too, from before the box is shown: the window under
// it is disabled from the box's start to its end.
bool UnderABox(HWND button) { return !IsWindowEnabled(GetAncestor(button, GA_ROOT)); }

}  // namespace

bool PostedMessagesHandled(HWND button, DWORD timeoutMs) {
    return MarkersHandled(button, timeoutMs) && !UnderABox(button);
}

bool PostedMessagesHandledUnderABox(HWND button, DWORD timeoutMs) {
    return MarkersHandled(button, timeoutMs) && UnderABox(button);
}

// Fails at once unless the focus is first on from, so a Tab that lands elsewhere cannot pass the
// check.
bool InputHandled(DWORD thread, HWND from, HWND to, DWORD timeoutMs) {
    if (!WaitForFocus(thread, from, timeoutMs)) return false;
    TypeKeys({}, VK_TAB);
    return WaitForFocus(thread, to, timeoutMs);
}

void Settle(DWORD ms) { Sleep(ms); }

}  // namespace e2e
