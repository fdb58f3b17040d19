// Drawing helpers of the Windows 3.1 look, over the platform's GDI calls.
#include "user/look/look.h"

#include <map>
#include <tuple>
#include <string>
#include <utility>

namespace user::look {

// The map keeps the handle and hands the same one to later callers, so a caller must not delete
// the brush it gets.
HBRUSH Brush(COLORREF colour) {
    static std::map<COLORREF, HBRUSH> brushes;
    auto found = brushes.find(colour);
    if (found != brushes.end()) return found->second;
    HBRUSH brush = CreateSolidBrush(colour);
    brushes.emplace(colour, brush);
    return brush;
}

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    // Empty or inverted rectangles draw nothing, so callers may pass computed edges unchecked.
    // What passes is narrowed to 16 bits, so coordinates must fit that range.
    if (right <= left || bottom <= top) return;
    RECT r{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    FillRect(dc, &r, Brush(colour));
}

void HLine(HDC dc, int x1, int x2, int y, COLORREF colour) {
    if (x2 < x1) std::swap(x1, x2);
    // Fill leaves out the right and bottom edges, hence the + 1: x from 3 to 5 fills 3 up to 6,
    // three pixels.
    Fill(dc, x1, y, x2 + 1, y + 1, colour);
}

void VLine(HDC dc, int x, int y1, int y2, COLORREF colour) {
    if (y2 < y1) std::swap(y1, y2);
    Fill(dc, x, y1, x + 1, y2 + 1, colour);
}

void FrameBox(HDC dc, const RECT& r, COLORREF colour) {
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    HLine(dc, r.left, r.right - 1, r.top, colour);
    HLine(dc, r.left, r.right - 1, r.bottom - 1, colour);
    VLine(dc, r.left, r.top, r.bottom - 1, colour);
    VLine(dc, r.right - 1, r.top, r.bottom - 1, colour);
}

void RaisedEdge(HDC dc, const RECT& r, int width) {
    for (int i = 0; i < width; ++i) {
        // Here right and bottom are the last pixels inside, not one past them. Each pass moves one
        // pixel inwards and stops once no room is left.
        int left = r.left + i, top = r.top + i, right = r.right - 1 - i, bottom = r.bottom - 1 - i;
        if (right <= left || bottom <= top) return;
        HLine(dc, left, right - 1, top, kButtonHighlight);
        VLine(dc, left, top, bottom - 1, kButtonHighlight);
        // The shadow lines run the full length while the highlights stop one pixel short, so the
        // top right and bottom left corners are shadow.
        HLine(dc, left, right, bottom, kButtonShadow);
        VLine(dc, right, top, bottom, kButtonShadow);
    }
}

void FocusRect(HDC dc, const RECT& r) {
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
    // Pixels are set, not inverted, so drawing the rectangle a second time does not remove it.
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, kWindowText);
        SetPixel(dc, x, r.bottom - 1, kWindowText);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, kWindowText);
        SetPixel(dc, r.right - 1, y, kWindowText);
    }
}

RECT ButtonFrame(HDC dc, const RECT& r, bool pressed, int outline) {
    int left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    // The black outline with its corners left out, which gives the platform's buttons
    // their slightly rounded look.
    for (int i = 0; i < outline; ++i) {
        // For a button from 0 to 20 the first line covers x 1 to 18; the corner pixels keep what
        // was there before.
        HLine(dc, left + 1 + i, right - 2 - i, top + i, kWindowFrame);
        HLine(dc, left + 1 + i, right - 2 - i, bottom - 1 - i, kWindowFrame);
        VLine(dc, left + i, top + 1 + i, bottom - 2 - i, kWindowFrame);
        VLine(dc, right - 1 - i, top + 1 + i, bottom - 2 - i, kWindowFrame);
    }
    RECT face{int16_t(left + outline), int16_t(top + outline), int16_t(right - outline),
              int16_t(bottom - outline)};
    Fill(dc, face, kButtonFace);
    if (pressed) {
        HLine(dc, face.left, face.right - 1, face.top, kButtonShadow);
        VLine(dc, face.left, face.top, face.bottom - 1, kButtonShadow);
    } else {
        // Two-pixel edges need a face of at least 8 by 8; a 17-pixel button with outline 1 has a
        // 15-pixel face and gets them.
        int edge = (face.right - face.left >= 8 && face.bottom - face.top >= 8) ? 2 : 1;
        RaisedEdge(dc, face, edge);
    }
    // The result lies inside the black outline but still contains the edge lines just drawn.
    return face;
}

void Arrow(HDC dc, const RECT& r, bool up, int size, COLORREF colour) {
    if (size < 1) return;
    // Each row is two pixels wider than the last: size 7 gives rows of 1, 3, 5 and 7. An even size
    // 8 also gives four rows, with a base of 7.
    int rows = (size + 1) / 2;
    int cx = (r.left + r.right) / 2;
    int top = (r.top + r.bottom - rows) / 2;
    for (int row = 0; row < rows; ++row) {
        int half = up ? row : rows - 1 - row;
        HLine(dc, cx - half, cx + half, top + row, colour);
    }
}

namespace {
int PointsToPixels(int points) {
    // The platform's display has 96 logical pixels per inch, as a VGA screen had.
    return (points * 96 + 36) / 72;
}
} // namespace

HFONT DialogFont(const char* face, int points, bool bold) {
    static std::map<std::tuple<std::string, int, bool>, HFONT> fonts;
    // The default name is filled in before the lookup, so a null or empty face shares its entry
    // with MS Sans Serif.
    std::tuple<std::string, int, bool> key{face && *face ? face : "MS Sans Serif", points, bold};
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    // A negative height asks for the character height without internal leading; the positive 16 in
    // CaptionFont is a whole cell height.
    HFONT font =
        CreateFont(-PointsToPixels(points > 0 ? points : 8), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0,
                   0, 0, 0, 0, 0, 0, 0, std::get<0>(key).c_str());
    fonts.emplace(key, font);
    return font;
}

HFONT CaptionFont() {
    static HFONT font = CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "System");
    return font;
}

} // namespace user::look
