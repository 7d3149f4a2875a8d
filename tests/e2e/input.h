// What the tests send the launcher: messages, posted keys, and real keys and mouse input.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "wait_until.h"

namespace e2e {

// SendMessageA that gives up after timeoutMs, for a message that may start a modal loop.
bool SendBounded(HWND target, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = testbed::kPatienceMs);
// Key presses posted to the target's own queue (no modifiers).
void PostKey(HWND target, WORD key);
// Real key presses through the system, with modifiers held, to the foreground window.
void TypeKeys(std::initializer_list<WORD> modifiers, WORD key);
// Real mouse input through the system: press over one point, release over another.
void MouseDrag(POINT press, POINT release);
// A real click in the middle of window.
void RealClick(HWND window);
// Barriers for checks that something did not happen: a thread takes sent messages first, then
// posted ones, then keyboard and mouse input, so each barrier is a later event of the same kind
// whose handling shows, and a check made after it sees everything before it handled.
//
// Posts a marker (the pushed look, set and taken off again) to button, behind whatever was
// posted to its thread, and waits until it has been handled, twice over, so that what those
// messages posted in turn (the characters of a posted key) is handled too. False when the
// thread never got to it (it ended, or hangs), when a click that must not come takes the look
// off again before it is seen, and when the button's window is disabled under a box by then (a
// box's own loop handles the marker too, before the box is even shown): each way the check
// fails, as it should.
bool PostedMessagesHandled(HWND button, DWORD timeoutMs = testbed::kPatienceMs);
// The same for a button whose window a box holds: true only when the box still holds it.
bool PostedMessagesHandledUnderABox(HWND button, DWORD timeoutMs = testbed::kPatienceMs);
// Presses a real Tab behind whatever real input was given and waits until it has moved the
// focus of thread from from to to: the input before it has then been handled. The window must
// be in the foreground.
bool InputHandled(DWORD thread, HWND from, HWND to, DWORD timeoutMs = testbed::kPatienceMs);
// A pause where time itself must pass (a file's write time that must move on, another program
// taking the foreground); never what a check waits on: a barrier above or WaitUntil is.
void Settle(DWORD ms = 150);

}  // namespace e2e
