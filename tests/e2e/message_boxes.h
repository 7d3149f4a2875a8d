// The message boxes of another process: found, read and answered.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// A message box of the process, with its text and buttons.
struct MessageBoxView {
    HWND box = nullptr;
    std::string caption;
    std::string text;
    std::vector<int> buttonIds;
    HICON icon = nullptr;  // the icon in the box's icon static, or null
};
bool WaitForMessageBox(DWORD processId, DWORD timeoutMs, MessageBoxView& view);
void PressOk(const MessageBoxView& view);
// The process's message boxes, shown or not yet: a box is made hidden and shown only once its
// own loop runs, so a check that no box came counts the hidden ones too.
std::vector<HWND> MessageBoxesOf(DWORD processId);
// Waits until the process has no message box any more, shown or not.
bool WaitForNoMessageBox(DWORD processId, DWORD timeoutMs);

}  // namespace e2e
