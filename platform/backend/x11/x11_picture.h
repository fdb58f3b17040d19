// A window's pixels in the program, put on the screen with XPutImage: the platform's
// framebuffer (0x00RRGGBB words at the platform's size) and, where the window's pixels
// differ from those (a doubled window, a visual of other masks), a second buffer in the
// window's own format that the changed parts are converted into before they go.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace backend::sdl {

class X11Picture {
  public:
    // `width` x `height` platform pixels, each shown as `scale` x `scale` window pixels.
    X11Picture(Display* display, Visual* visual, int depth, int width, int height, int scale);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    Framebuffer framebuffer() { return {pixels_.data(), width_, height_, width_}; }
    bool valid() const { return image_ != nullptr; }
    // Puts the given parts (platform pixels; none: all of it) on the window.
    void put(::Window window, GC gc, const std::vector<PixelRect>& changed);

  private:
    void convert(const PixelRect& part);

    Display* display_;
    int width_, height_, scale_;
    bool words_ = false;  // the window's pixels are 0x00RRGGBB words
    bool direct_ = false; // ... and of the framebuffer's size: it is the window's picture
    std::vector<uint32_t> pixels_;
    std::vector<uint32_t> out_; // in the window's format and size, unless direct
    XImage* image_ = nullptr;
    unsigned long redMask_ = 0, greenMask_ = 0, blueMask_ = 0;
};

} // namespace backend::sdl
