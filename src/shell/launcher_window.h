// The launcher's one window: background picture, icons, keyboard rules and buttons.
#pragma once
#include <windows.h>

#include "shell/background_picture.h"
#include "shell/command_button.h"
#include "shell/window_icons.h"

struct WindowSettings {
    int width;
    int height;
    DWORD style;
    DWORD exStyle;
    UINT classStyle;
};

constexpr WindowSettings kWindowSettings = {
    545, 321,
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
    0,
    CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
};

class LauncherWindow {
public:
    // Registers the class if needed, creates, sets up and shows the window with its buttons.
    bool Create();
    HWND Handle() const { return window_; }
    // Consumes Esc, Tab and Shift+Tab aimed at the window or a button.
    bool PreTranslateMessage(const MSG& msg);
    // Draws the background into dc over client; also used for pictures outside WM_PAINT.
    void PaintContent(HDC dc, const RECT& client, const RECT& clip);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnActivate(WPARAM wParam);
    void OnSetFocus();
    void OnCommand(WPARAM wParam, LPARAM lParam);
    // Runs a button's action; afterwards the window is active again with the same focus if it was before.
    void RunAction(const CommandButton& button, UINT code);
    void OnNcDestroy();

    void SetIcons();
    void MoveFocus(bool forward);
    // The buttons in focus order; returns how many take part.
    int FocusOrder(HWND order[kButtonCount]) const;

    HWND window_ = nullptr;
    CommandButton buttons_[kButtonCount];
    WindowIcons icons_;
    BackgroundPicture background_;
    HWND focusAtDeactivation_ = nullptr;
    bool actionRunning_ = false;
};
