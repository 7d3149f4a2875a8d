// Text values and memory blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/text.h"
#include "test_heap.h"
#include "texts.h"

namespace {

const bool heapReady = UseProcessHeap();

struct Block {
    char* text;
    explicit Block(char* t) : text(t) {}
    ~Block() { FreeBlock(text); }
};

TEST(TextLength, CountsBytesNotCharacters) {
    EXPECT_EQ(TextLength(nullptr), 0);
    EXPECT_EQ(TextLength(""), 0);
    EXPECT_EQ(TextLength("Game"), 4);
    EXPECT_EQ(TextLength("关于"), 4);  // two double-byte characters
    EXPECT_EQ(TextLength("ab\0cd"), 2);
}

// Whether JoinTexts takes parts of these types: it counts them itself, so a count written
// among them (or no part at all) does not compile.
template <typename... Parts>
constexpr bool kJoinable = requires(Parts... parts) { JoinTexts(parts...); };
static_assert(kJoinable<const char*>);
static_assert(kJoinable<char*, const char*, decltype(nullptr)>);
static_assert(!kJoinable<int, const char*, const char*>);
static_assert(!kJoinable<const char*, unsigned int>);
static_assert(!kJoinable<>);

TEST(JoinTexts, JoinsInOrderIntoAnExactBlock) {
    Block joined(JoinTexts("D:\\Games\\Demo", "\\Game.exe"));
    EXPECT_STREQ(joined.text, "D:\\Games\\Demo\\Game.exe");
    // 22 characters and the NUL: the block is exactly that large.
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, joined.text), 23u);
}

TEST(JoinTexts, NullPartsCountAsEmpty) {
    Block path(JoinTexts(static_cast<const char*>(nullptr), "\\Game.exe"));
    EXPECT_STREQ(path.text, "\\Game.exe");
    Block four(JoinTexts("C:", static_cast<const char*>(nullptr), "Game", ".ini"));
    EXPECT_STREQ(four.text, "C:Game.ini");
    Block bare(JoinTexts("C:", nullptr, "\\"));
    EXPECT_STREQ(bare.text, "C:\\");
}

TEST(JoinTexts, OnlyEmptyPartsGiveAOneByteBlockNotNull) {
    Block joined(JoinTexts(static_cast<const char*>(nullptr), "", static_cast<const char*>(nullptr)));
    ASSERT_NE(joined.text, nullptr);
    EXPECT_EQ(joined.text[0], '\0');
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, joined.text), 1u);
}

TEST(JoinTexts, JoinsManyPartsEachInItsPlace) {
    // More parts than any caller joins: each one counted, none read past or left out.
    Block joined(JoinTexts("a", "bc", "", "def", static_cast<const char*>(nullptr), "g", "hi", "j", "klm", "n"));
    EXPECT_STREQ(joined.text, "abcdefghijklmn");
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, joined.text), 15u);
}

TEST(CopyText, CopiesIntoANewBlockAndGivesNullForEmpty) {
    EXPECT_EQ(CopyText(nullptr), nullptr);
    EXPECT_EQ(CopyText(""), nullptr);
    const char original[] = "岚翎";
    Block copy(CopyText(original));
    ASSERT_NE(copy.text, nullptr);
    EXPECT_NE(copy.text, original);
    EXPECT_STREQ(copy.text, original);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, copy.text), sizeof original);
}

// The out-of-memory message goes into a buffer of its own, since the heap is exhausted. A
// maintainer's text may give its number a width (the long texts' does), and wsprintfA then
// writes as much as the width asks, up to its limit: all of it lands inside that buffer.
TEST(AllocationFailure, TheMessageFitsItsBufferWhateverWidthTheTextGivesTheNumber) {
    struct {
        char message[kMostFormattedBytes];
        char behind[kMostFormattedBytes];
    } room;
    FillMemory(room.behind, sizeof room.behind, 0x5A);
    FormatAllocationFailure(room.message, 0x7FFFFFFF);
    char expected[4 * kMostFormattedBytes] = {};  // more than wsprintfA ever writes
    wsprintfA(expected, kTexts.allocationFailed, 0x7FFFFFFF);
    EXPECT_STREQ(room.message, expected);
    EXPECT_EQ(std::string(room.behind, sizeof room.behind), std::string(sizeof room.behind, '\x5A'))
        << "the message ran past its buffer";
}

TEST(FreeBlock, NeverFreesNullOrALiteralText) {
    RegisterConstantArea(&kTexts, &kTexts + 1);
    FreeBlock(nullptr);
    FreeBlock(kTexts.game);
    EXPECT_STREQ(kTexts.game, "Game");
    EXPECT_TRUE(InConstantArea(kTexts.caption));
    EXPECT_TRUE(InConstantArea(reinterpret_cast<const char*>(&kTexts + 1) - 1));
    EXPECT_FALSE(InConstantArea(reinterpret_cast<const char*>(&kTexts + 1)));
    ClearConstantAreas();

    // Literal texts lie in read-only memory, where a wrong HeapFree goes unseen. So the
    // constant area here is a heap block holding a copy of the texts: were anything in it
    // handed to HeapFree, the heap would no longer know the block.
    HANDLE heap = GetProcessHeap();
    char* area = static_cast<char*>(AllocateBlock(sizeof kTexts));
    CopyMemory(area, &kTexts, sizeof kTexts);
    RegisterConstantArea(area, area + sizeof kTexts);
    FreeBlock(area);                                             // a text at the area's start
    FreeBlock(area + (kTexts.aboutBoxText - kTexts.caption) + 10);  // anywhere inside it
    EXPECT_EQ(HeapSize(heap, 0, area), sizeof kTexts);
    EXPECT_STREQ(area + (kTexts.game - kTexts.caption), "Game");

    // A block outside the area is released for real.
    char* block = static_cast<char*>(AllocateBlock(16));
    EXPECT_FALSE(InConstantArea(block));
    FreeBlock(block);

    ClearConstantAreas();
    EXPECT_FALSE(InConstantArea(area));
    FreeBlock(area);  // no longer a constant area: released like any block
}

}  // namespace
