// The window's background: the built-in bitmap file decoded, and a copy kept stretched to the client area.
#pragma once
#include <windows.h>

// The background picture as decoded from its built-in bitmap file.
struct DecodedPicture {
    const BITMAPINFO* info = nullptr;
    const void* bits = nullptr;
    int width = 0;
    int height = 0;
};

// Reads a 24-bit bitmap file held in memory; false when it is not one that can be drawn.
bool DecodeBitmapFile(const void* file, unsigned int size, DecodedPicture& picture);

class BackgroundPicture {
public:
    // The picture stretched once to width x height, kept in a memory DC, so a repaint copies
    // only what is to be painted; null when the picture cannot be had.
    HDC Stretched(HDC dc, int width, int height);
    // Lets the stretched copy go: the next call stretches again.
    void DropStretched();
    // Lets the stretched copy and the decoded picture go.
    void Release();

private:
    DecodedPicture picture_;
    HDC scaledDc_ = nullptr;
    HBITMAP scaledBitmap_ = nullptr;
    HGDIOBJ scaledDcOriginal_ = nullptr;
    int scaledWidth_ = 0;
    int scaledHeight_ = 0;
};
