// The window's background: the built-in bitmap file decoded, and a copy kept stretched to the client area.
#include "shell/background_picture.h"

#include "shell/built_in_resource.h"
#include "shell/window_rules.h"
#include "texts.h"

namespace {

constexpr WORD kBitmapFileType = 0x4D42;  // "BM"

}  // namespace

bool DecodeBitmapFile(const void* file, unsigned int size, DecodedPicture& picture) {
    if (file == nullptr || size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
    const BYTE* bytes = static_cast<const BYTE*>(file);
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER infoHeader;
    CopyMemory(&fileHeader, bytes, sizeof fileHeader);
    CopyMemory(&infoHeader, bytes + sizeof fileHeader, sizeof infoHeader);
    if (fileHeader.bfType != kBitmapFileType || infoHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
    if (infoHeader.biPlanes != 1 || infoHeader.biBitCount != 24 || infoHeader.biCompression != BI_RGB)
        return false;
    // Widened before the sign is dropped: the smallest height has no positive in 32 bits.
    const long long width = infoHeader.biWidth;
    const long long height = infoHeader.biHeight < 0 ? -static_cast<long long>(infoHeader.biHeight)
                                                     : infoHeader.biHeight;
    if (width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000) return false;
    const unsigned long stride = ((static_cast<unsigned long>(width) * 24 + 31) / 32) * 4;
    const unsigned long pixelBytes = stride * static_cast<unsigned long>(height);
    // Header and pixels must lie in the file, the pixels behind the header; compared by
    // subtraction, so a huge header size cannot wrap the sum around to a small one.
    const DWORD headerRoom = fileHeader.bfOffBits - sizeof fileHeader;
    if (fileHeader.bfOffBits < sizeof fileHeader || fileHeader.bfOffBits > size || headerRoom < infoHeader.biSize ||
        size - fileHeader.bfOffBits < pixelBytes)
        return false;
    picture.info = reinterpret_cast<const BITMAPINFO*>(bytes + sizeof fileHeader);
    picture.bits = bytes + fileHeader.bfOffBits;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    return true;
}

HDC BackgroundPicture::Stretched(HDC dc, int width, int height) {
    if (scaledDc_ != nullptr && scaledWidth_ == width && scaledHeight_ == height) return scaledDc_;
    DropStretched();
    if (picture_.info == nullptr) {
        DWORD size = 0;
        const void* file = ResourceBytes(kTexts.backgroundResource, RT_RCDATA, &size);
        DecodedPicture decoded;
        if (!DecodeBitmapFile(file, size, decoded)) return nullptr;  // tried again at the next paint
        picture_ = decoded;
    }
    // Stretched straight from the built-in bits: no full-size copy of the picture is made.
    HDC targetDc = CreateCompatibleDC(dc);
    HBITMAP target = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ targetOriginal = nullptr;
    bool stretched = false;
    if (targetDc != nullptr && target != nullptr) {
        targetOriginal = SelectObject(targetDc, target);
        DEVMODEA mode = {};
        mode.dmSize = sizeof mode;
        const int depth =
            EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) ? static_cast<int>(mode.dmBitsPerPel) : 0;
        SetStretchBltMode(targetDc, ChooseStretchMode(depth));
        SetBrushOrgEx(targetDc, 0, 0, nullptr);  // HALFTONE needs the brush origin reset
        stretched = StretchDIBits(targetDc, 0, 0, width, height, 0, 0, picture_.width, picture_.height,
                                  picture_.bits, picture_.info, DIB_RGB_COLORS, SRCCOPY) != 0;
    }
    if (!stretched) {
        if (targetOriginal != nullptr) SelectObject(targetDc, targetOriginal);
        if (targetDc != nullptr) DeleteDC(targetDc);
        if (target != nullptr) DeleteObject(target);
        return nullptr;
    }
    scaledDc_ = targetDc;
    scaledBitmap_ = target;
    scaledDcOriginal_ = targetOriginal;
    scaledWidth_ = width;
    scaledHeight_ = height;
    return scaledDc_;
}

void BackgroundPicture::DropStretched() {
    if (scaledDc_ == nullptr) return;
    SelectObject(scaledDc_, scaledDcOriginal_);
    DeleteDC(scaledDc_);
    DeleteObject(scaledBitmap_);
    scaledDc_ = nullptr;
    scaledBitmap_ = nullptr;
    scaledDcOriginal_ = nullptr;
    scaledWidth_ = scaledHeight_ = 0;
}

void BackgroundPicture::Release() {
    DropStretched();
    picture_ = DecodedPicture();
}
