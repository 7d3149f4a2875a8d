// Gives the runtime the process heap, as start-up does, for tests that call it directly.
#pragma once
#include <windows.h>

#include "runtime/text.h"

inline bool UseProcessHeap() {
    UseHeap(GetProcessHeap());
    return true;
}
