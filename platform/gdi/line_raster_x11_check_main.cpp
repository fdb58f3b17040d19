// Checks that ClipLine/WalkLine cover exactly the pixels the X server draws for a thin
// solid line with CapNotLast, so that a line the display server draws on the screen and
// the same line in our framebuffer are one and the same.
//
// Build and run against any X server (Xvfb will do):
//   g++ -std=c++20 -Iplatform -Iplatform/include platform/gdi/line_raster_x11_check_main.cpp \
//       platform/gdi/line_raster.cpp -lX11 -o line_check && DISPLAY=:99 ./line_check
// Prints the lines that differ and exits with 1 if any does.
#include "gdi/line_raster.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "line_check: no X display\n");
        return 2;
    }
    const int size = 200;
    Window root = DefaultRootWindow(display);
    Pixmap pixmap =
        XCreatePixmap(display, root, size, size, DefaultDepth(display, DefaultScreen(display)));
    XGCValues values;
    values.cap_style = CapNotLast;
    values.line_width = 0;
    GC gc = XCreateGC(display, pixmap, GCCapStyle | GCLineWidth, &values);

    // Random lines, and lines whose slopes make ties between two pixels, in all octants.
    std::mt19937 random(7);
    std::vector<XSegment> lines;
    for (int i = 0; i < 2000; ++i)
        lines.push_back({short(random() % size), short(random() % size), short(random() % size),
                         short(random() % size)});
    const int steps[] = {2, 4, 6, 10};
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int a : steps)
                for (int b : steps)
                    for (int k = 1; k <= 4; ++k)
                        lines.push_back(
                            {100, 100, short(100 + sx * a * k * 2), short(100 + sy * b * k)});

    int differing = 0;
    for (const XSegment& s : lines) {
        XSetForeground(display, gc, 0);
        XFillRectangle(display, pixmap, gc, 0, 0, size, size);
        XSetForeground(display, gc, 0xFFFFFF);
        XDrawLine(display, pixmap, gc, s.x1, s.y1, s.x2, s.y2);
        XImage* image = XGetImage(display, pixmap, 0, 0, size, size, AllPlanes, ZPixmap);
        std::vector<char> ours(size * size, 0);
        gdi::WalkLine(gdi::ClipLine(s.x1, s.y1, s.x2, s.y2, gdi::Rect{0, 0, size, size}),
                      [&](int x, int y) { ours[y * size + x] = 1; });
        bool same = true;
        for (int y = 0; y < size && same; ++y)
            for (int x = 0; x < size && same; ++x)
                same = ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) == (ours[y * size + x] != 0);
        XDestroyImage(image);
        if (!same && ++differing <= 10)
            std::printf("differs: %d,%d -> %d,%d\n", s.x1, s.y1, s.x2, s.y2);
    }
    std::printf("%d of %zu lines differ\n", differing, lines.size());
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XCloseDisplay(display);
    return differing ? 1 : 0;
}
