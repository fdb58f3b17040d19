// The compose table of an input method costs more than anything else before the saver's
// first picture: SDL opens an input method when it starts, and Xlib's own input method
// then reads and parses the locale's whole compose file (half a megabyte for UTF-8
// locales, some 25 ms). A keyboard without a dead key or a Compose key types nothing that
// the table could compose, so while one of these lives on such a keyboard, an input
// method opened reads no table (XCOMPOSEFILE names an empty file for that while); every
// key still gives its own character, any of code page 1252 included. A compose file the
// user named, or a keyboard that composes, is left as it is.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// Whether any key of the display's keyboard map is a dead key or the Compose key.
bool KeyboardComposes(Display* display);

class ComposeTableSkipped {
  public:
    explicit ComposeTableSkipped(Display* display);
    ~ComposeTableSkipped();
    ComposeTableSkipped(const ComposeTableSkipped&) = delete;
    ComposeTableSkipped& operator=(const ComposeTableSkipped&) = delete;

    bool skipped() const { return skipped_; }

  private:
    bool skipped_ = false;
};

} // namespace backend::sdl
