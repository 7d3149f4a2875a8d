// Placement, icon choice, stretch mode and the decoding of the background picture.
#include <gtest/gtest.h>

#include <vector>

#include "shell/background_picture.h"
#include "shell/window_rules.h"

namespace {

// Each case expects (screen size minus window size) / 2 with C++ truncation, for a 545 by 321
// window: (1366 - 545) / 2 = 410.5 gives 410, and (500 - 545) / 2 = -22.5 gives -22, not -23.
TEST(Placement, CentresWithTruncatingDivision) {
    struct Case {
        int screenWidth, screenHeight, x, y;
    } cases[] = {
        {1366, 768, 410, 223}, {1920, 1080, 687, 379}, {640, 480, 47, 79},
        {500, 300, -22, -10},  // narrower than the window: truncated towards zero
        {545, 321, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentredOrigin(c.screenWidth, 545), c.x) << c.screenWidth;
        EXPECT_EQ(CentredOrigin(c.screenHeight, 321), c.y) << c.screenHeight;
    }
}

// The second field of an entry counts colours, with 0 standing for true colour; these cases accept
// 0 and 16, pass over 2 and 8, and expect an index into the array.
TEST(IconChoice, TakesTheFirstColourImageOfTheWidth) {
    // The launcher's own set: 16, 16, 32, 32, 48, 48 (monochrome, true colour), 128.
    const IconEntryInfo launcherSet[] = {{16, 2}, {16, 0}, {32, 2}, {32, 0}, {48, 2}, {48, 0}, {128, 0}};
    // Width 32 skips index 2, a monochrome entry, and takes index 3, the first true-colour one.
    EXPECT_EQ(ChooseIconEntry(launcherSet, 7, 32), 3);
    EXPECT_EQ(ChooseIconEntry(launcherSet, 7, 16), 1);

    const IconEntryInfo sixteenColours[] = {{32, 2}, {32, 16}, {32, 0}};
    EXPECT_EQ(ChooseIconEntry(sixteenColours, 3, 32), 1);  // 16 colours are enough
    const IconEntryInfo eightColours[] = {{32, 8}, {32, 0}};
    EXPECT_EQ(ChooseIconEntry(eightColours, 2, 32), 1);

    const IconEntryInfo noneQualifies[] = {{16, 2}, {48, 0}, {64, 0}};
    // When no entry has both the width and enough colours, the last index comes back; an empty set
    // gives -1.
    EXPECT_EQ(ChooseIconEntry(noneQualifies, 3, 32), 2);  // the last entry
    EXPECT_EQ(ChooseIconEntry(noneQualifies, 0, 32), -1);
}

TEST(StretchMode, HalftoneOnlyAboveSixteenBits) {
    EXPECT_EQ(ChooseStretchMode(32), HALFTONE);
    EXPECT_EQ(ChooseStretchMode(24), HALFTONE);
    EXPECT_EQ(ChooseStretchMode(16), COLORONCOLOR);
    EXPECT_EQ(ChooseStretchMode(8), COLORONCOLOR);
    EXPECT_EQ(ChooseStretchMode(0), COLORONCOLOR);  // the settings could not be read
}

// Builds an uncompressed bitmap file in memory: the 14-byte file header and the 40-byte info
// header fill the first 54 bytes, then come rows padded to four bytes, with every pixel byte 0x7F.
// For 640 pixels at 24 bits a row is ((15360 + 31) / 32) * 4 = 1920 bytes; a negative height
// counts rows by its magnitude.
std::vector<BYTE> BitmapFile(int width, int height, int bits) {
    const int stride = ((width * bits + 31) / 32) * 4;
    const int pixels = stride * (height < 0 ? -height : height);
    std::vector<BYTE> file(54 + pixels, 0x7F);
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    header.bfSize = static_cast<DWORD>(file.size());
    header.bfOffBits = 54;
    BITMAPINFOHEADER info = {};
    info.biSize = 40;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    CopyMemory(file.data(), &header, sizeof header);
    CopyMemory(file.data() + sizeof header, &info, sizeof info);
    return file;
}

TEST(PictureDecoding, AcceptsA24BitFileAndRejectsWhatCannotBeDrawn) {
    DecodedPicture picture;
    std::vector<BYTE> good = BitmapFile(640, 480, 24);
    ASSERT_TRUE(DecodeBitmapFile(good.data(), static_cast<unsigned>(good.size()), picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    // The decoded pixels point into the caller's own buffer, at the file header's offset, so the
    // buffer must outlive the picture.
    EXPECT_EQ(picture.bits, good.data() + 54);

    std::vector<BYTE> truncated = good;
    truncated.resize(truncated.size() - 1);
    std::vector<BYTE> notBitmap = good;
    notBitmap[0] = 'X';
    std::vector<BYTE> eightBit = BitmapFile(640, 480, 8);
    std::vector<BYTE> noWidth = BitmapFile(0, 480, 24);
    std::vector<BYTE> offsetPastEnd = good;
    // Bytes 10 to 12 are the low three bytes of bfOffBits, so the offset lands far beyond the end
    // of the file.
    offsetPastEnd[10] = 0xFF;
    offsetPastEnd[11] = 0xFF;
    offsetPastEnd[12] = 0xFF;
    for (const std::vector<BYTE>* bad : {&truncated, &notBitmap, &eightBit, &noWidth, &offsetPastEnd}) {
        DecodedPicture rejected;
        EXPECT_FALSE(DecodeBitmapFile(bad->data(), static_cast<unsigned>(bad->size()), rejected));
        // A refused file leaves the output's info pointer null.
        EXPECT_EQ(rejected.info, nullptr);
    }
    EXPECT_FALSE(DecodeBitmapFile(nullptr, 0, picture));
    // Twenty bytes cannot hold both headers, which take 54.
    EXPECT_FALSE(DecodeBitmapFile(good.data(), 20, picture));
}

TEST(PictureDecoding, RejectsHeadersWhoseSizesCannotBeTrue) {
    // A header size so large that header and file header together wrap around 32 bits:
    // the header would claim to reach far past the file.
    struct Case {
        const char* name;
        DWORD biSize;
        DWORD bfOffBits;
        LONG biHeight;
    } cases[] = {
        {"header size wraps to 0", 0xFFFFFFF2u, 54, 480},
        {"largest header size", 0xFFFFFFFFu, 54, 480},
        {"header past the file", 0x7FFFFFFFu, 54, 480},
        {"offset inside the file header", 40, 10, 480},
        {"smallest height", 40, 54, static_cast<LONG>(0x80000000u)},
    };
    // Each case starts from a valid 24-bit file and overwrites the fields at their offsets:
    // bfOffBits at 10, biSize at 14 (just past the file header) and biHeight at 22.
    for (const Case& c : cases) {
        std::vector<BYTE> file = BitmapFile(640, 480, 24);
        CopyMemory(file.data() + 10, &c.bfOffBits, sizeof c.bfOffBits);
        CopyMemory(file.data() + 14, &c.biSize, sizeof c.biSize);
        CopyMemory(file.data() + 22, &c.biHeight, sizeof c.biHeight);
        DecodedPicture picture;
        EXPECT_FALSE(DecodeBitmapFile(file.data(), static_cast<unsigned>(file.size()), picture)) << c.name;
    }
    // A top-down picture (negative height) is one that can be drawn.
    std::vector<BYTE> topDown = BitmapFile(640, -480, 24);
    DecodedPicture picture;
    EXPECT_TRUE(DecodeBitmapFile(topDown.data(), static_cast<unsigned>(topDown.size()), picture));
    // A top-down file reports its height as a positive 480.
    EXPECT_EQ(picture.height, 480);
}

}  // namespace
