// The three buttons that carry the player's clicks to the actions.
#include "shell/command_button.h"

#include "texts.h"

namespace {

// Plain multi-line push buttons, caption centred both ways; created hidden.
constexpr DWORD kButtonStyle = WS_CHILD | WS_CLIPSIBLINGS | BS_MULTILINE | BS_CENTER | BS_VCENTER |
                               BS_PUSHBUTTON;

// Adds only the tab stop and disabled bits; `visible` is left out, so every button starts hidden
// and is shown after stacking.
DWORD StyleOf(const ButtonDefinition& definition) {
    DWORD style = kButtonStyle;
    if (definition.tabStop) style |= WS_TABSTOP;
    if (definition.disabled) style |= WS_DISABLED;
    return style;
}

}  // namespace

// Only `BN_CLICKED` runs the action; any other notification, or an unbound button, does nothing.
void CommandButton::OnNotify(UINT code) const {
    if (code == BN_CLICKED && definition_ != nullptr && definition_->clickAction != nullptr) definition_->clickAction();
}

bool CreateCommandButtons(HWND window, CommandButton buttons[kButtonCount]) {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    int id = kFirstButtonId;
    // Walks the list backwards, so identifiers go against list order: with three buttons,
    // `kButtonList[2]` gets 100, `[1]` gets 110 and `[0]` gets 120.
    for (int i = kButtonCount - 1; i >= 0; --i) {
        const ButtonDefinition& definition = kButtonList[i];
        HWND control = CreateWindowExA(0, kTexts.buttonClass, definition.caption, StyleOf(definition),
                                       definition.left, definition.top, definition.width,
                                       definition.height, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module,
                                       nullptr);
        id += kButtonIdStep;
        if (control == nullptr) {
            // The buttons bound so far are the ones at higher indices, so only those are released.
            for (int j = i + 1; j < kButtonCount; ++j) buttons[j].Release();
            return false;
        }
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     TRUE);
        buttons[i].Bind(definition, control);
    }
    // Stacked in list order from the top: each one directly below the one before it.
    HWND above = HWND_TOP;
    // Each button goes directly below the previous one, so list order becomes top-to-bottom
    // stacking.
    for (int i = 0; i < kButtonCount; ++i) {
        SetWindowPos(buttons[i].Control(), above, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        above = buttons[i].Control();
    }
    for (int i = kButtonCount - 1; i >= 0; --i) {
        // `SW_SHOWNA` shows the button without activating it.
        if (buttons[i].Definition().visible) ShowWindow(buttons[i].Control(), SW_SHOWNA);
    }
    return true;
}
