// Gives the runtime the process heap, as start-up does, for tests that call it directly.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/text.h"

inline bool UseProcessHeap() {
    UseHeap(GetProcessHeap());
    return true;
}

// A text value handed back by the runtime, as a string ("<null>" for null); the block is released.
inline std::string TakeText(char* text) {
    std::string taken = text ? text : "<null>";
    FreeBlock(text);
    return taken;
}
