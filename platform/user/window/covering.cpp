// Which top-level windows of the program cover a server-drawn surface (the saver window
// under its password prompt): while one does, the surface keeps its framebuffer up to
// date, so that the part covered is shown again exactly when the cover goes.
#include "gdi/surface.h"
#include "user/internal.h"
#include "user/user_state.h"

namespace user {

namespace {

bool Shown(const Window& w) {
    return w.native && w.visibleBit();
}

gdi::Rect ScreenRect(const Window& w) {
    return gdi::Rect{w.x, w.y, w.x + w.width, w.y + w.height};
}

} // namespace

void UpdateCoveredSurfaces() {
    const auto& tops = S().topLevels;
    for (HWND h : tops) {
        Window* under = Find(h);
        if (!under || !under->surface || !under->surface->serverDrawn()) continue;
        bool covered = false;
        if (Shown(*under))
            for (HWND o : tops) {
                const Window* other = Find(o);
                if (o == h || !other || !Shown(*other)) continue;
                if (!gdi::Intersect(ScreenRect(*under), ScreenRect(*other)).empty()) {
                    covered = true;
                    break;
                }
            }
        under->surface->setCovered(covered);
    }
}

} // namespace user
