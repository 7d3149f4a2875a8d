// The keyboard focus and the foreground window, read and waited for across processes.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

namespace e2e {

HWND FocusOf(DWORD threadId);
// Waits until the focus of threadId is on window.
bool WaitForFocus(DWORD threadId, HWND window, DWORD timeoutMs);
// Waits until window is the foreground window.
bool WaitForForeground(HWND window, DWORD timeoutMs);
// Makes window the foreground window, or says which window kept the foreground.
::testing::AssertionResult BringToFront(HWND window);

}  // namespace e2e
