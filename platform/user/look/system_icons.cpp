// The platform's own icons, drawn here in the manner of Windows 3.1: a red octagonal
// stop sign (IDI_HAND), a yellow disc with "!" (IDI_EXCLAMATION), white discs with a
// blue "i" (IDI_ASTERISK) and a green "?" (IDI_QUESTION), and a plain application
// window (IDI_APPLICATION). Each is 32 x 32 with a mask.
#include "user/look/system_icons.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace user {

namespace {

constexpr int kSize = 32;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kYellow = 0xFFFF00,
                   kBlue = 0x0000FF, kGreen = 0x008000, kNavy = 0x000080, kGrey = 0xC0C0C0;

class Canvas {
  public:
    Canvas() {
        image_.width = kSize;
        image_.height = kSize;
        image_.pixels.assign(kSize * kSize, 0);
        image_.opaque.assign(kSize * kSize, false);
    }
    void set(int x, int y, uint32_t colour) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        image_.pixels[size_t(y * kSize + x)] = colour;
        image_.opaque[size_t(y * kSize + x)] = true;
    }
    // Fills the rectangle from (x0, y0) to (x1, y1), both corners included.
    void box(int x0, int y0, int x1, int y1, uint32_t colour) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, colour);
    }
    bool opaque(int x, int y) const {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && image_.opaque[size_t(y * kSize + x)];
    }
    // Fills the shape given by `inside` and outlines it in black.
    void shape(const std::function<bool(int, int)>& inside, uint32_t colour) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (inside(x, y)) {
                    bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                                !inside(x, y + 1);
                    set(x, y, edge ? kBlack : colour);
                }
    }
    // Draws a bitmap given as rows of text ('X' is ink) with its corner at (x, y); each
    // ink pixel is `scale` pixels wide, one pixel tall.
    void glyph(const char* const* rows, int count, int x, int y, uint32_t colour, int scale = 1) {
        for (int r = 0; r < count; ++r)
            for (int c = 0; rows[r][c]; ++c)
                if (rows[r][c] == 'X')
                    for (int s = 0; s < scale; ++s)
                        set(x + c * scale + s, y + r, colour);
    }
    kernel::IconImage take() { return std::move(image_); }

  private:
    kernel::IconImage image_;
};

bool Disc(int x, int y) {
    double dx = x - 15.5, dy = y - 15.5;
    return dx * dx + dy * dy <= 15.2 * 15.2;
}

kernel::IconImage Stop() {
    Canvas canvas;
    canvas.shape(
        [](int x, int y) {
            int dx = std::abs(2 * x - 31), dy = std::abs(2 * y - 31); // twice the distance
            return dx <= 31 && dy <= 31 && dx + dy <= 44;
        },
        kRed);
    // A white ring inside the black outline, as a stop sign has.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int dx = std::abs(2 * x - 31), dy = std::abs(2 * y - 31);
            bool inner = dx <= 25 && dy <= 25 && dx + dy <= 36;
            bool ring = dx <= 29 && dy <= 29 && dx + dy <= 41 && !inner;
            if (ring && canvas.opaque(x, y)) canvas.set(x, y, kWhite);
        }
    static const char* const S[] = {".XXX.", "X...X", "X....", ".XXX.", "....X", "X...X", ".XXX."};
    static const char* const T[] = {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."};
    static const char* const O[] = {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."};
    static const char* const P[] = {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."};
    int x = 6, y = 13;
    for (const char* const* letter : {S, T, O, P}) {
        // Bold letters: every stroke two pixels wide.
        canvas.glyph(letter, 7, x, y, kWhite);
        canvas.glyph(letter, 7, x + 1, y, kWhite);
        x += 5;
    }
    return canvas.take();
}

kernel::IconImage Exclamation() {
    Canvas canvas;
    canvas.shape(Disc, kYellow);
    canvas.box(14, 6, 17, 19, kBlack);
    canvas.box(14, 22, 17, 25, kBlack);
    return canvas.take();
}

kernel::IconImage Information() {
    Canvas canvas;
    canvas.shape(Disc, kWhite);
    canvas.box(14, 6, 17, 9, kBlue);
    canvas.box(14, 12, 17, 25, kBlue);
    canvas.box(12, 12, 17, 12, kBlue);
    canvas.box(12, 24, 19, 25, kBlue);
    return canvas.take();
}

kernel::IconImage Question() {
    Canvas canvas;
    canvas.shape(Disc, kWhite);
    static const char* const mark[] = {
        "..XXXXXX..", ".XXXXXXXX.", "XXX....XXX", "XXX....XXX", ".......XXX",
        "......XXX.", ".....XXX..", "....XXX...", "....XXX...", "....XXX...",
        "..........", "....XXX...", "....XXX...", "....XXX...",
    };
    canvas.glyph(mark, 14, 11, 8, kGreen);
    return canvas.take();
}

kernel::IconImage Application() {
    Canvas canvas;
    for (int y = 3; y <= 28; ++y)
        for (int x = 2; x <= 29; ++x) {
            bool edge = x == 2 || x == 29 || y == 3 || y == 28;
            uint32_t colour = edge ? kBlack : (y <= 8 ? kNavy : (y == 9 ? kBlack : kWhite));
            canvas.set(x, y, colour);
        }
    canvas.box(3, 4, 7, 8, kGrey);
    return canvas.take();
}

} // namespace

std::optional<kernel::IconImage> SystemIcon(uint16_t id) {
    switch (id) {
    case 32512:
        return Application();
    case 32513:
        return Stop();
    case 32514:
        return Question();
    case 32515:
        return Exclamation();
    case 32516:
        return Information();
    default:
        return std::nullopt;
    }
}

} // namespace user
