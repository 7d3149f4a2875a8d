// The launcher window: its class, creation, painting, keyboard rules, focus and closing.
#include "shell/launcher_window.h"

#include "shell/shell.h"
#include "shell/window_rules.h"
#include "texts.h"

namespace {

bool ModifierHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

bool LauncherWindow::Create() {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA existing;
    if (!GetClassInfoA(module, kTexts.windowClass, &existing)) {
        WNDCLASSA windowClass = {};
        windowClass.style = kWindowSettings.classStyle;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = module;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        windowClass.lpszClassName = kTexts.windowClass;
        RegisterClassA(&windowClass);
    }

    const int x = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), kWindowSettings.width);
    const int y = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), kWindowSettings.height);
    HWND created = CreateWindowExA(kWindowSettings.exStyle, kTexts.windowClass, kTexts.caption,
                                   kWindowSettings.style, x, y, kWindowSettings.width,
                                   kWindowSettings.height, nullptr, nullptr, module, this);
    if (created == nullptr) return false;

    RECT outer;
    GetWindowRect(window_, &outer);
    if (outer.right - outer.left != kWindowSettings.width || outer.bottom - outer.top != kWindowSettings.height)
        MoveWindow(window_, x, y, kWindowSettings.width, kWindowSettings.height, TRUE);

    SetIcons();
    SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    if (!CreateCommandButtons(window_, buttons_)) {
        DestroyWindow(window_);
        return false;
    }
    ShowWindow(window_, SW_SHOW);
    return true;
}

void LauncherWindow::SetIcons() {
    if (!icons_.Load()) return;
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons_.Big()));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons_.Small()));
}

LRESULT CALLBACK LauncherWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LauncherWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<LauncherWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<LauncherWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT LauncherWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ACTIVATE: {
        const LRESULT result = DefWindowProcA(window_, message, wParam, lParam);
        OnActivate(wParam);
        return result;
    }
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        return 0;
    case WM_DISPLAYCHANGE:
        // Another colour depth may want another stretch mode: stretch again at the next paint.
        background_.DropStretched();
        InvalidateRect(window_, nullptr, FALSE);
        return DefWindowProcA(window_, message, wParam, lParam);
    case WM_NCDESTROY: {
        const LRESULT result = DefWindowProcA(window_, message, wParam, lParam);
        OnNcDestroy();
        return result;
    }
    default:
        // WM_CLOSE included: the default handling destroys the window at once.
        return DefWindowProcA(window_, message, wParam, lParam);
    }
}

void LauncherWindow::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    RECT clip;
    const int clipRegion = GetClipBox(dc, &clip);
    // Without a clip box to be had, the area the system asked to have painted stands in.
    if (clipRegion == ERROR) clip = paint.rcPaint;
    if (clipRegion != NULLREGION && !IsRectEmpty(&clip)) {
        RECT client;
        GetClientRect(window_, &client);
        PaintContent(dc, client, clip);
    }
    EndPaint(window_, &paint);
}

void LauncherWindow::PaintContent(HDC dc, const RECT& client, const RECT& clip) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    HDC stretched = width > 0 && height > 0 ? background_.Stretched(dc, width, height) : nullptr;
    if (stretched != nullptr && BitBlt(dc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top,
                                       stretched, clip.left - client.left, clip.top - client.top, SRCCOPY))
        return;
    FillRect(dc, &clip, GetSysColorBrush(COLOR_BTNFACE));
}

void LauncherWindow::OnActivate(WPARAM wParam) {
    UpdateWindow(window_);
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        focusAtDeactivation_ = (focus != nullptr && IsChild(window_, focus)) ? focus : nullptr;
    }
}

void LauncherWindow::OnSetFocus() {
    if (focusAtDeactivation_ != nullptr && IsWindow(focusAtDeactivation_) && IsChild(window_, focusAtDeactivation_)) {
        SetFocus(focusAtDeactivation_);
        return;
    }
    HWND order[kButtonCount];
    if (FocusOrder(order) > 0) SetFocus(order[0]);
}

int LauncherWindow::FocusOrder(HWND order[kButtonCount]) const {
    // Lowest tab order first; of equals, the one latest in the button list comes first.
    int count = 0;
    int ranks[kButtonCount];
    for (int i = kButtonCount - 1; i >= 0; --i) {
        if (!buttons_[i].Live()) continue;
        const ButtonDefinition& definition = buttons_[i].Definition();
        HWND control = buttons_[i].Control();
        if (!definition.tabStop || !IsWindowVisible(control) || !IsWindowEnabled(control)) continue;
        int at = count++;
        while (at > 0 && ranks[at - 1] > definition.tabOrder) {
            ranks[at] = ranks[at - 1];
            order[at] = order[at - 1];
            --at;
        }
        ranks[at] = definition.tabOrder;
        order[at] = control;
    }
    return count;
}

void LauncherWindow::MoveFocus(bool forward) {
    HWND focus = GetFocus();
    if (focus == nullptr || !IsChild(window_, focus)) return;
    HWND order[kButtonCount];
    const int count = FocusOrder(order);
    if (count == 0) return;
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (order[i] == focus) current = i;
    }
    int next;
    if (current < 0) next = forward ? 0 : count - 1;
    else next = (current + (forward ? 1 : count - 1)) % count;
    SetFocus(order[next]);
}

bool LauncherWindow::PreTranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (window_ == nullptr || (msg.hwnd != window_ && !IsChild(window_, msg.hwnd))) return false;
    const bool ctrl = ModifierHeld(VK_CONTROL);
    const bool shift = ModifierHeld(VK_SHIFT);
    const bool alt = ModifierHeld(VK_MENU) || msg.message == WM_SYSKEYDOWN;
    switch (msg.wParam) {
    case VK_ESCAPE:
        if (ctrl || shift || alt) return false;
        SendMessageA(window_, WM_CLOSE, 0, 0);
        return true;
    case VK_TAB:
        if (ctrl || alt) return false;
        MoveFocus(!shift);
        return true;
    default:
        return false;
    }
}

void LauncherWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control == nullptr || id >= kFirstMenuCommandId) return;
    // While a box is up the window is disabled, but its buttons are not: a click sent
    // straight to a button (as accessibility and automation tools send it) must not start
    // a second action under the box. Nor while an action waits with the window repainting.
    if (!IsWindowEnabled(window_) || actionRunning_) return;
    for (const CommandButton& button : buttons_) {
        if (button.Live() && button.Control() == control) {
            RunAction(button, HIWORD(wParam));
            return;
        }
    }
}

void LauncherWindow::RunAction(const CommandButton& button, UINT code) {
    const bool wasActive = GetActiveWindow() == window_;
    actionRunning_ = true;
    button.OnNotify(code);
    actionRunning_ = false;
    // A box that the action showed may leave no window of the launcher active when it closes
    // (a task-modal box without an owner), and the keyboard would go nowhere: give the
    // activation back. The focus comes back with it: OnActivate keeps the focused button when
    // the window loses the activation, and OnSetFocus gives it back when it regains it.
    if (!wasActive || window_ == nullptr || !IsWindowEnabled(window_)) return;
    if (GetActiveWindow() != window_) SetForegroundWindow(window_);
}

void LauncherWindow::OnNcDestroy() {
    if (Shell().loopStarted) PostQuitMessage(0);
    for (CommandButton& button : buttons_) button.Release();
    icons_.Release();
    background_.Release();
    focusAtDeactivation_ = nullptr;
    window_ = nullptr;
}
