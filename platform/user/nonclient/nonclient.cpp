// Frame, caption and system-menu box of top-level windows, in the Windows 3.1 look.
#include "user/nonclient/nonclient.h"

#include "user/look/look.h"

#include <string>

namespace user::nonclient {

namespace {

// On a child window only WS_EX_DLGMODALFRAME counts. On the others a bare WS_DLGFRAME counts too:
// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the comparison fails once WS_BORDER is set
// as well, and a caption alone makes no modal frame.
bool HasModalFrame(DWORD style, DWORD exStyle) {
    if (style & WS_CHILD) return (exStyle & WS_EX_DLGMODALFRAME) != 0;
    return (style & DS_MODALFRAME) || (exStyle & WS_EX_DLGMODALFRAME) ||
           (style & WS_CAPTION) == WS_DLGFRAME;
}

bool HasCaption(DWORD style) {
    // Both bits must be set; a plain non-zero test would give a caption to a window that has only
    // WS_BORDER.
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The order matters: a captioned window also carries WS_BORDER, so the wider frames are tested
// first. Modal and sizing frames share one width, and Paint has to ask HasModalFrame again to tell
// them apart.
int FrameWidth(DWORD style, DWORD exStyle) {
    if (HasModalFrame(style, exStyle)) return kModalFrame;
    if (style & WS_THICKFRAME) return kModalFrame;
    if (style & WS_BORDER) return kBorder;
    return 0;
}

RECT Rect(int left, int top, int right, int bottom) {
    return RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

bool Inside(const RECT& r, int x, int y) {
    // The right and bottom edges lie outside, so the empty rectangle of a part the window lacks
    // holds no point; HitTest relies on that.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

Insets FrameInsets(DWORD style, DWORD exStyle) {
    int frame = FrameWidth(style, exStyle);
    Insets insets{frame, frame, frame, frame};
    // With a modal frame and a caption the top inset is 5 + 18 + 1 = 24; the other three stay 5.
    if (HasCaption(style)) insets.top += kCaptionBar + kCaptionSeparator;
    return insets;
}

// A 200 by 100 window with modal frame, caption and WS_SYSMENU gives client (5,24)-(195,95),
// caption (5,5)-(195,23) and system-menu box (5,5)-(23,23); the title starts at 24, past the line
// Paint draws at the box's right edge.
Layout LayoutFor(DWORD style, DWORD exStyle, int width, int height) {
    Layout layout;
    Insets insets = FrameInsets(style, exStyle);
    layout.client = Rect(insets.left, insets.top, width - insets.right, height - insets.bottom);
    if (HasCaption(style)) {
        int frame = FrameWidth(style, exStyle);
        layout.caption = Rect(frame, frame, width - frame, frame + kCaptionBar);
        layout.title = layout.caption;
        if (style & WS_SYSMENU) {
            layout.systemMenuBox = Rect(frame, frame, frame + kCaptionBar, frame + kCaptionBar);
            layout.title.left = int16_t(layout.systemMenuBox.right + 1);
        }
    }
    return layout;
}

void Paint(HWND hwnd, bool active) {
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    DWORD exStyle = DWORD(GetWindowLong(hwnd, GWL_EXSTYLE));
    RECT window;
    GetWindowRect(hwnd, &window);
    int width = window.right - window.left, height = window.bottom - window.top;
    if (width <= 0 || height <= 0) return;
    int frame = FrameWidth(style, exStyle);
    if (frame == 0 && !HasCaption(style)) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    Layout layout = LayoutFor(style, exStyle, width, height);
    RECT all = Rect(0, 0, width, height);
    COLORREF captionColour = active ? look::kActiveCaption : look::kInactiveCaption;

    if (frame == kModalFrame) {
        // A modal frame takes the caption's colour; a thick (sizing) frame is grey.
        bool modal = HasModalFrame(style, exStyle);
        COLORREF band = modal ? captionColour : look::kButtonFace;
        look::FrameBox(dc, all, look::kWindowFrame);
        look::Fill(dc, 1, 1, width - 1, frame - 1, band);
        look::Fill(dc, 1, height - frame + 1, width - 1, height - 1, band);
        // The side bands run only between the top and bottom ones. With a frame of 5 the outline
        // is pixel 0, the band pixels 1 to 3 and the inner box pixel 4.
        look::Fill(dc, 1, frame - 1, frame - 1, height - frame + 1, band);
        look::Fill(dc, width - frame + 1, frame - 1, width - 1, height - frame + 1, band);
        look::FrameBox(dc, Rect(frame - 1, frame - 1, width - frame + 1, height - frame + 1),
                       look::kWindowFrame);
    } else if (frame == kBorder) {
        look::FrameBox(dc, all, look::kWindowFrame);
    }

    if (HasCaption(style)) {
        const RECT& caption = layout.caption;
        look::Fill(dc, caption, captionColour);
        look::HLine(dc, caption.left, caption.right - 1, caption.bottom, look::kWindowFrame);
        if (style & WS_SYSMENU) {
            const RECT& box = layout.systemMenuBox;
            look::Fill(dc, box, look::kButtonFace);
            look::VLine(dc, box.right, box.top, box.bottom - 1, look::kWindowFrame);
            // The bar: white with a black outline and a dark grey shadow.
            int barLeft = box.left + 3, barRight = box.right - 4;
            // With the box at (5,5)-(23,23) the bar covers x 8 to 18 and y 12 to 15. The shadow
            // goes first, one pixel right and down, so that only its right and bottom edges stay
            // visible.
            int barTop = box.top + (kCaptionBar - 4) / 2, barBottom = barTop + 4;
            look::Fill(dc, barLeft + 1, barTop + 1, barRight + 1, barBottom + 1,
                       look::kButtonShadow);
            look::Fill(dc, barLeft, barTop, barRight, barBottom, look::kWindowFrame);
            look::Fill(dc, barLeft + 1, barTop + 1, barRight - 1, barBottom - 1, look::kWindow);
        }
        char text[256] = {};
        GetWindowText(hwnd, text, sizeof text);
        RECT title = layout.title;
        HGDIOBJ oldFont = SelectObject(dc, look::CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, active ? look::kCaptionText : look::kInactiveCaptionText);
        DrawText(dc, text, lstrlen(text), &title,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (oldFont) SelectObject(dc, oldFont);
    }
    ReleaseDC(hwnd, dc);
}

Hit HitTest(HWND hwnd, int x, int y) {
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    DWORD exStyle = DWORD(GetWindowLong(hwnd, GWL_EXSTYLE));
    RECT window;
    GetWindowRect(hwnd, &window);
    int width = window.right - window.left, height = window.bottom - window.top;
    if (x < 0 || y < 0 || x >= width || y >= height) return Hit::Nowhere;
    Layout layout = LayoutFor(style, exStyle, width, height);
    // The box is tested before the caption that contains it. Points left over, such as the
    // separator line under the caption, count as frame.
    if (Inside(layout.client, x, y)) return Hit::Client;
    if (Inside(layout.systemMenuBox, x, y)) return Hit::SystemMenuBox;
    if (Inside(layout.caption, x, y)) return Hit::Caption;
    return Hit::Frame;
}

} // namespace user::nonclient
