// The window's two icons, made from the built-in icon group: one for the task bar, one for the caption.
#include "shell/window_icons.h"

#include "shell/built_in_resource.h"
#include "shell/window_rules.h"
#include "texts.h"

namespace {

constexpr DWORD kIconFormatVersion = 0x00030000;

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// Packed to 2 so the layout matches the group's bytes: 1+1+1+1+2+2+4+2 = 14 bytes per entry, not
// 16, so entry i starts at 6 + 14*i after the 6-byte header.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)

}  // namespace

bool WindowIcons::Load() {
    DWORD groupSize = 0;
    const BYTE* group = static_cast<const BYTE*>(ResourceBytes(kTexts.iconResource, RT_GROUP_ICON, &groupSize));
    // Fewer bytes than a header means there is no group to read, so Load fails with both icons
    // null.
    if (group == nullptr || groupSize < sizeof(IconGroupHeader)) return false;
    IconGroupHeader header;
    CopyMemory(&header, group, sizeof header);
    constexpr int kMaxEntries = 32;
    int count = header.count;
    // The count comes from the resource, so it is capped to the fixed arrays; entries past 32 are
    // never looked at.
    if (count > kMaxEntries) count = kMaxEntries;
    // Every kept entry must lie inside the group: three entries need 6 + 3*14 = 48 bytes.
    if (sizeof header + count * sizeof(IconGroupEntry) > groupSize) return false;
    IconGroupEntry entries[kMaxEntries];
    IconEntryInfo infos[kMaxEntries];
    for (int i = 0; i < count; ++i) {
        CopyMemory(&entries[i], group + sizeof header + i * sizeof(IconGroupEntry), sizeof(IconGroupEntry));
        // A stored width of 0 means 256 pixels.
        infos[i] = {entries[i].width == 0 ? 256 : entries[i].width, entries[i].colourCount};
    }

    auto makeIcon = [&](int width) -> HICON {
        const int chosen = ChooseIconEntry(infos, count, width);
        if (chosen < 0) return nullptr;
        DWORD size = 0;
        const BYTE* image = static_cast<const BYTE*>(
            ResourceBytes(MAKEINTRESOURCEA(entries[chosen].id), RT_ICON, &size));
        // An image too short to hold its header leaves this icon null, not the whole load.
        if (image == nullptr || size < sizeof(BITMAPINFOHEADER)) return nullptr;
        BITMAPINFOHEADER imageHeader;
        CopyMemory(&imageHeader, image, sizeof imageHeader);
        // The image's own width and half its stored height (colour bits above the mask).
        return CreateIconFromResourceEx(const_cast<BYTE*>(image), size, TRUE, kIconFormatVersion,
                                        imageHeader.biWidth, imageHeader.biHeight / 2, LR_DEFAULTCOLOR);
    };
    big_ = makeIcon(32);
    small_ = makeIcon(16);
    // True even when either icon stayed null; only a bad group fails.
    return true;
}

void WindowIcons::Release() {
    if (big_ != nullptr) DestroyIcon(big_);
    if (small_ != nullptr) DestroyIcon(small_);
    // Nulled so that a second Release destroys nothing twice.
    big_ = small_ = nullptr;
}
