// The platform's own control classes: "button", "edit", "static", "scrollbar",
// "combobox" and the list that a drop-down combo box opens ("ComboLBox").
//
// Each control is a window procedure written against win16.h, as an application's own
// window procedure would be; its state lives in a table keyed by the window handle,
// made at WM_NCCREATE and dropped at WM_NCDESTROY.
#pragma once

#include "win16.h"

#include <string>

namespace user::controls {

// Registers the control classes where they are missing. Safe to call before any
// control is created, from any entry point that creates controls.
void RegisterControlClasses();

// Registers one of the platform's own window classes (the arrow cursor, no class
// background brush: these windows paint their own background) where it is missing.
// RegisterClass refuses a class that is already there, so this is cheap to repeat (and
// it comes back after the window manager was reset).
void RegisterPlatformClass(const char* name, WNDPROC proc, UINT style);

// The list window class of drop-down combo boxes.
extern const char kComboListClass[];

// Sends WM_COMMAND with the control's id and (control, code) to the control's parent.
void NotifyParent(HWND control, WORD code);

// Clicks a button as the user would: an automatic check box turns its mark, then the
// parent hears BN_CLICKED. Used by the dialog manager for mnemonics and Space.
void ClickButton(HWND button);

// The font a control draws with: the one given by WM_SETFONT, else the dialog font.
HFONT FontOrDefault(HFONT font);

// Whether a key is held now (Shift for extending a selection, and the like), from the
// window manager's keyboard state.
bool KeyIsDown(int virtualKey);

// The warning beep of a refused key or click; silent, as the platform has no warning sound.
void Beep();

// Gives a control a new size in pixels, keeping its place in the parent; nothing
// happens when it has that size already.
void ResizeControl(HWND control, int width, int height);

// The text of a window as the platform keeps it.
std::string WindowText(HWND hwnd);

// The mnemonic character of a control text ("&Sound" gives 'S'), upper-cased; 0 when
// the text has none. "&&" stands for a plain "&".
char MnemonicOf(const std::string& text);

// The button type in the low four bits of a button's style.
inline unsigned ButtonType(DWORD style) {
    return unsigned(style & 0x0F);
}

} // namespace user::controls
