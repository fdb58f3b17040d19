// Small text helpers the controls share.
#pragma once

#include "win16.h"

#include <string>

namespace user::controls {

// The text without its mnemonic marks ("&Sound" gives "Sound", "&&" gives "&").
std::string WithoutMnemonic(const std::string& text);

// Width and height in pixels of one line of text in the DC's selected font.
int TextWidth(HDC dc, const std::string& text);
int TextHeight(HDC dc);

// Selects the font into the DC and sets transparent text in the colour; gives the font
// that was selected before.
HGDIOBJ PrepareText(HDC dc, HFONT font, COLORREF colour);
// The same for a control's own text: its font (the dialog font when it was given none)
// in `ink`, or in grey while the control is disabled.
HGDIOBJ PrepareControlText(HDC dc, HFONT font, bool enabled, COLORREF ink);

inline RECT MakeRect(int left, int top, int right, int bottom) {
    return RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}
inline int MouseX(LPARAM lParam) {
    return int16_t(LOWORD(lParam));
}
inline int MouseY(LPARAM lParam) {
    return int16_t(HIWORD(lParam));
}

} // namespace user::controls
