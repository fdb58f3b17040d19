// The Windows 3.1 default colour scheme and the drawing helpers that every part of the
// platform's own user interface shares: controls, dialogs, the frame and caption of
// top-level windows, message boxes and the help viewer.
//
// Dialogs and edit fields are white, buttons and scroll bars light grey with white and
// dark grey edges inside a black outline, the active caption dark blue with white text.
#pragma once

#include "win16.h"

namespace user::look {

constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kWindowText = RGB(0, 0, 0);
constexpr COLORREF kWindowFrame = RGB(0, 0, 0);
constexpr COLORREF kButtonFace = RGB(192, 192, 192);
constexpr COLORREF kButtonShadow = RGB(128, 128, 128);
constexpr COLORREF kButtonHighlight = RGB(255, 255, 255);
constexpr COLORREF kButtonText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kInactiveCaption = RGB(255, 255, 255);
constexpr COLORREF kInactiveCaptionText = RGB(0, 0, 0);
constexpr COLORREF kScrollbar = RGB(192, 192, 192);
constexpr COLORREF kMenu = RGB(255, 255, 255);
constexpr COLORREF kMenuText = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(192, 192, 192);
constexpr COLORREF kActiveBorder = RGB(192, 192, 192);
constexpr COLORREF kInactiveBorder = RGB(192, 192, 192);
constexpr COLORREF kAppWorkspace = RGB(255, 255, 232);

// A solid brush of the colour, created once and kept for the life of the process.
HBRUSH Brush(COLORREF colour);

// Fills a rectangle (right and bottom excluded) with a colour.
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
inline void Fill(HDC dc, const RECT& r, COLORREF colour) {
    Fill(dc, r.left, r.top, r.right, r.bottom, colour);
}
// One-pixel lines, the end point included.
void HLine(HDC dc, int x1, int x2, int y, COLORREF colour);
void VLine(HDC dc, int x, int y1, int y2, COLORREF colour);
// A one-pixel frame just inside the rectangle.
void FrameBox(HDC dc, const RECT& r, COLORREF colour);
// A raised 3D edge `width` pixels wide just inside the rectangle: highlight on the top
// and left, shadow on the bottom and right.
void RaisedEdge(HDC dc, const RECT& r, int width);
// A dotted focus rectangle (every other pixel) just inside the rectangle.
void FocusRect(HDC dc, const RECT& r);

// A grey 3D button face inside a black outline with cut corners, as push buttons,
// scroll-bar arrows and the combo box's button show it. Returns the face inside the
// edges. `pressed` draws it pushed in.
RECT ButtonFrame(HDC dc, const RECT& r, bool pressed, int outline = 1);

// A solid triangle pointing up or down, centred in the rectangle, `size` pixels wide at
// its base.
void Arrow(HDC dc, const RECT& r, bool up, int size, COLORREF colour);

// The font of dialogs and controls: `face` at `points`, bold as the platform's dialogs
// show their text (regular with `bold` false, for running text). Fonts are cached by
// name, size and weight for the life of the process.
HFONT DialogFont(const char* face, int points, bool bold = true);
// The bold font of captions and menus.
HFONT CaptionFont();

} // namespace user::look
