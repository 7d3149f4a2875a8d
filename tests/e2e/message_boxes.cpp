// Message boxes of another process: class #32770, the text in static 0xFFFF, the icon in 0x440.
#include "message_boxes.h"

#include "input.h"
#include "wait_until.h"
#include "window_search.h"

namespace e2e {

// Takes the first #32770 window that WaitForWindow finds for the process within the timeout. On a
// find, view is reset first so that no field of an earlier box remains. When no box comes, view is
// left as it was and false is returned.
bool WaitForMessageBox(DWORD processId, DWORD timeoutMs, MessageBoxView& view) {
    HWND box = WaitForWindow(processId, "#32770", timeoutMs);
    if (box == nullptr) return false;
    view = MessageBoxView();
    view.box = box;
    view.caption = TextOf(box);
    HWND text = GetDlgItem(box, 0xFFFF);
    view.text = text ? TextOf(text) : std::string();
    // Button ids are collected in the order that Children lists the box's children.
    for (HWND child : Children(box)) {
        if (ClassOf(child) == "Button") view.buttonIds.push_back(GetDlgCtrlID(child));
    }
    HWND icon = GetDlgItem(box, 0x440);
    DWORD_PTR held = 0;
    // The icon query is bounded by the patience time, so a hung box leaves the icon null instead
    // of blocking. held also stays 0 when the box has no icon static.
    if (icon != nullptr) SendMessageTimeoutA(icon, STM_GETICON, 0, 0, SMTO_NORMAL, testbed::kPatienceMs, &held);
    view.icon = reinterpret_cast<HICON>(held);
    return true;
}

void PressOk(const MessageBoxView& view) {
    HWND ok = GetDlgItem(view.box, IDOK);
    // With no OK button, the command is posted to the box itself, so this call does not wait on
    // the box.
    if (ok != nullptr) SendBounded(ok, BM_CLICK, 0, 0);
    else PostMessageA(view.box, WM_COMMAND, IDOK, 0);
}

std::vector<HWND> MessageBoxesOf(DWORD processId) { return TopWindows(processId, "#32770", Shown::OrNot); }

bool WaitForNoMessageBox(DWORD processId, DWORD timeoutMs) {
    return testbed::WaitUntil([&] { return MessageBoxesOf(processId).empty(); }, timeoutMs);
}

}  // namespace e2e
