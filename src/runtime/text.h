// Text values (NUL-terminated code page 936 text, or null) and the memory blocks they live in.
#pragma once

#include <type_traits>

// Length in bytes before the first NUL; 0 for null.
int TextLength(const char* text);

namespace text_internal {
// The work of JoinTexts, for its count parts, each measured once into lengths. Only
// JoinTexts calls it: it counts the parts itself.
char* JoinTextParts(const char* const* parts, int* lengths, int count);
}  // namespace text_internal

// A new block holding the parts one after the other; null parts count as empty. Never
// null: joining nothing but empty texts gives a block holding just the NUL. Every part is
// a text value: the compiler counts them, and a number among them does not compile.
template <typename... Parts>
    requires(sizeof...(Parts) > 0 && (std::is_convertible_v<Parts, const char*> && ...))
char* JoinTexts(Parts... parts) {
    const char* const list[] = {parts...};
    int lengths[sizeof...(parts)];
    return text_internal::JoinTextParts(list, lengths, static_cast<int>(sizeof...(parts)));
}

// wsprintfA writes at most this many bytes, the NUL included, whatever its format asks for: a
// width (%020d) makes a number as long as it likes, so every buffer a number is formatted into
// has this room.
constexpr unsigned int kMostFormattedBytes = 1024;

// The out-of-memory message: allocationFailed with byteCount in place of its number.
void FormatAllocationFailure(char (&message)[kMostFormattedBytes], unsigned int byteCount);

// A new copy of text, or null when text is null or empty.
char* CopyText(const char* text);

// The heap that every block comes from; start-up gives it the process heap.
void UseHeap(void* heap);

// A new block of byteCount bytes on that heap. Never null: running out of
// memory is the launcher's one fatal failure of its own.
void* AllocateBlock(unsigned int byteCount);

// Releases a block from AllocateBlock; null and literal texts are left alone.
void FreeBlock(const void* block);

// The ranges that hold literal texts, which FreeBlock must never release.
void RegisterConstantArea(const void* start, const void* end);
void ClearConstantAreas();
bool InConstantArea(const void* pointer);
