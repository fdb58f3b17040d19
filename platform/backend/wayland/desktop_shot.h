// The desktop's picture, taken once before the saver covers it, where the compositor lets
// a client copy its outputs (wlr screencopy).
#pragma once

#include "backend/backend.h"

#include <vector>

struct wl_display;
struct wl_output;
struct wl_shm;
struct zwlr_screencopy_manager_v1;

namespace backend::wayland {

struct ShotPlace {
    wl_output* output = nullptr;
    PixelRect place; // where the output lies on the program's screen
};

// Copies every output into `screen` at its place. False when the compositor offers no
// copy or one of them failed; the parts that were not copied are left as they were.
bool TakeDesktopShot(wl_display* display, wl_shm* shm, zwlr_screencopy_manager_v1* manager,
                     const std::vector<ShotPlace>& outputs, const Framebuffer& screen);

// Puts a copied frame (rows of `stride` bytes, 32-bit pixels of the wl_shm `format`,
// upside down when `yInvert`) into the screen at `place`, clipped to both. False for a
// format it does not know.
bool PlaceShot(const uint8_t* frame, int width, int height, int stride, uint32_t format,
               bool yInvert, const PixelRect& place, const Framebuffer& screen);

} // namespace backend::wayland
