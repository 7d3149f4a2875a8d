// The window's two icons, made from the built-in icon group: one for the task bar, one for the caption.
#pragma once
#include <windows.h>

class WindowIcons {
public:
    // Makes the 32- and 16-pixel icons from the images the group offers; false when there
    // is no group to read. An icon whose image cannot be had stays null.
    bool Load();
    HICON Big() const { return big_; }
    HICON Small() const { return small_; }
    void Release();

private:
    HICON big_ = nullptr;
    HICON small_ = nullptr;
};
