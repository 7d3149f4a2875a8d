// What the tests send the launcher: messages, posted keys, and real keys and mouse input.
#pragma once
#include <windows.h>

#include <initializer_list>

namespace e2e {

// SendMessageA that gives up after timeoutMs, for a message that may start a modal loop.
bool SendBounded(HWND target, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = 3000);
// Key presses posted to the target's own queue (no modifiers).
void PostKey(HWND target, WORD key);
// Real key presses through the system, with modifiers held, to the foreground window.
void TypeKeys(std::initializer_list<WORD> modifiers, WORD key);
// Real mouse input through the system: press over one point, release over another.
void MouseDrag(POINT press, POINT release);
// A real click in the middle of window.
void RealClick(HWND window);
// Gives the launcher time to do what it must not do (a box that must not open, a focus that
// must not move); what it must do is waited for with WaitUntil instead.
void Settle(DWORD ms = 150);

}  // namespace e2e
