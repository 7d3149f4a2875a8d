// The test bed's one bounded wait: polls a condition until it holds or the time is up.
#pragma once
#include <windows.h>

namespace testbed {

// How often a wait looks again: short beside every bound the tests use.
constexpr DWORD kPollStepMs = 10;
// The bound of a wait for something that must happen: it only stops a test that hangs, so it
// lies far beyond what any step takes on a busy machine, where a start of Wine alone can take
// seconds. No verdict rests on it.
constexpr DWORD kPatienceMs = 30000;

// True as soon as done() holds, false once timeoutMs have passed without it. done() is asked
// first and after every step, the last time at or past the deadline.
template <typename Condition>
bool WaitUntil(Condition done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(kPollStepMs);
    }
}

}  // namespace testbed
