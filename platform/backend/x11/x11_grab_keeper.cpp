#include "backend/x11/x11_grab_keeper.h"

#include <dlfcn.h>

namespace backend::sdl {

namespace {

// One connection at most holds the screen: the one of the saver window.
Display* gKept = nullptr;

using UngrabProc = int (*)(Display*, Time);

// The library's own function, found behind the program's definition of the same name.
UngrabProc LibraryProc(const char* name) {
    return reinterpret_cast<UngrabProc>(dlsym(RTLD_NEXT, name));
}

} // namespace

int LibraryUngrabKeyboard(Display* display, Time time) {
    static const UngrabProc real = LibraryProc("XUngrabKeyboard");
    return real ? real(display, time) : 0;
}

int LibraryUngrabPointer(Display* display, Time time) {
    static const UngrabProc real = LibraryProc("XUngrabPointer");
    return real ? real(display, time) : 0;
}

void KeepGrabs(Display* display) {
    gKept = display;
}

void ReleaseKeptGrabs(Display* display) {
    if (!display || display != gKept) return;
    gKept = nullptr;
    LibraryUngrabKeyboard(display, CurrentTime);
    LibraryUngrabPointer(display, CurrentTime);
    XFlush(display);
}

bool GrabsKept(Display* display) {
    return display && display == gKept;
}

} // namespace backend::sdl

// These take the place of Xlib's functions of the same names for the whole program: SDL
// calls them through the dynamic linker, which finds the program's definitions first. On
// a kept connection they report success and leave the grab as it is.
extern "C" int XUngrabKeyboard(Display* display, Time time) {
    if (backend::sdl::GrabsKept(display)) return 1;
    return backend::sdl::LibraryUngrabKeyboard(display, time);
}

extern "C" int XUngrabPointer(Display* display, Time time) {
    if (backend::sdl::GrabsKept(display)) return 1;
    return backend::sdl::LibraryUngrabPointer(display, time);
}
