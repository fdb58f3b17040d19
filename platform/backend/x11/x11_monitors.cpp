/*
 * Lists the monitors of the default screen as pixel rectangles. QueryMonitors asks RandR first and
 * turns to Xinerama when that gives nothing, whether the extension is lacking, too old or names no
 * monitor of a usable size. Both helpers report failure as an empty list.
 */
#include "backend/x11/x11_monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace backend::sdl {

namespace {

// RandR 1.5 monitors: the outputs in use, or what a user set up with --setmonitor.
std::vector<PixelRect> RandrMonitors(Display* display) {
    std::vector<PixelRect> found;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5, so the version is checked before the call: 1.4 is turned
    // away, 1.5 and 2.0 pass.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
        return found;
    int count = 0;
    // True asks for active monitors only.
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!monitors) return found;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        // An entry without area would give a rectangle nothing can be placed in.
        if (m.width <= 0 || m.height <= 0) continue;
        const PixelRect rect{m.x, m.y, m.width, m.height};
        // The primary monitor first: it is the one to use when the pointer is on none.
        if (m.primary)
            found.insert(found.begin(), rect);
        else
            found.push_back(rect);
    }
    XRRFreeMonitors(monitors);
    return found;
}

std::vector<PixelRect> XineramaMonitors(Display* display) {
    std::vector<PixelRect> found;
    int eventBase = 0, errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display))
        return found;
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
    if (!screens) return found;
    // Xinerama marks no primary monitor, so the server's order is kept.
    for (int i = 0; i < count; ++i)
        if (screens[i].width > 0 && screens[i].height > 0)
            found.push_back(
                {screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    XFree(screens);
    return found;
}

} // namespace

std::vector<PixelRect> QueryMonitors(Display* display) {
    if (!display) return {};
    std::vector<PixelRect> monitors = RandrMonitors(display);
    if (monitors.empty()) monitors = XineramaMonitors(display);
    return monitors;
}

} // namespace backend::sdl
