// Text values and memory blocks on the process's default heap.
#include "runtime/text.h"

#include <windows.h>

#include "runtime/ending.h"
#include "texts.h"

namespace {

HANDLE blockHeap = nullptr;

struct ConstantRange {
    const char* start;
    const char* end;
};

// The launcher registers one range; a few more slots cost nothing.
constexpr int kMaxConstantRanges = 4;
ConstantRange constantRanges[kMaxConstantRanges];
int constantRangeCount = 0;

}  // namespace

int TextLength(const char* text) {
    if (text == nullptr) return 0;
    int length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

char* text_internal::JoinTextParts(const char* const* parts, int* lengths, int count) {
    // Each part is measured once; JoinTexts keeps the lengths on its stack while the block is filled.
    unsigned int total = 1;
    for (int i = 0; i < count; ++i) {
        lengths[i] = TextLength(parts[i]);
        total += static_cast<unsigned int>(lengths[i]);
    }
    char* joined = static_cast<char*>(AllocateBlock(total));
    char* next = joined;
    for (int i = 0; i < count; ++i) {
        if (parts[i] != nullptr) CopyMemory(next, parts[i], lengths[i]);
        next += lengths[i];
    }
    *next = '\0';
    return joined;
}

char* CopyText(const char* text) {
    if (text == nullptr || text[0] == '\0') return nullptr;
    const int length = TextLength(text);
    char* copy = static_cast<char*>(AllocateBlock(static_cast<unsigned int>(length) + 1));
    CopyMemory(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void UseHeap(void* heap) { blockHeap = heap; }

void* AllocateBlock(unsigned int byteCount) {
    void* block = HeapAlloc(blockHeap, 0, byteCount);
    if (block == nullptr) {
        // The heap is exhausted, so the message is formatted into a buffer of its own.
        char message[kOutOfMemoryMessageSize];
        FormatAllocationFailure(message, byteCount);
        OutOfMemory(message);
    }
    return block;
}

void FormatAllocationFailure(char (&message)[kMostFormattedBytes], unsigned int byteCount) {
    wsprintfA(message, kTexts.allocationFailed, static_cast<int>(byteCount));
}

void FreeBlock(const void* block) {
    if (block == nullptr || InConstantArea(block)) return;
    HeapFree(blockHeap, 0, const_cast<void*>(block));
}

void RegisterConstantArea(const void* start, const void* end) {
    if (constantRangeCount == kMaxConstantRanges) return;
    constantRanges[constantRangeCount++] = {static_cast<const char*>(start),
                                            static_cast<const char*>(end)};
}

void ClearConstantAreas() { constantRangeCount = 0; }

bool InConstantArea(const void* pointer) {
    const char* p = static_cast<const char*>(pointer);
    for (int i = 0; i < constantRangeCount; ++i) {
        if (constantRanges[i].start <= p && p < constantRanges[i].end) return true;
    }
    return false;
}
