/*
 * Copies the picture of each output through wlr screencopy and puts the copies together in one
 * framebuffer. TakeDesktopShot requests a frame per output and runs the display's event loop,
 * while the listener functions record the answers in that output's Copy; Buffer has to allocate
 * memory before the copy itself can be asked for. When the loop ends, PlaceShot converts and clips
 * each good copy into the screen.
 */
#include "backend/wayland/desktop_shot.h"

#include "backend/wayland/shm_buffer.h"

#include <wlr-screencopy-unstable-v1-client-protocol.h>

#include <wayland-client.h>

#include <algorithm>
#include <memory>
#include <poll.h>
#include <time.h>

namespace backend::wayland {

namespace {

// One output's capture. The listener holds a raw pointer to it, so it must keep its address until
// the frame is destroyed. `finished` ends the wait and `ok` means there are pixels: a failure sets
// only the first.
struct Copy {
    wl_shm* shm = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    ShmBuffer buffer;
    uint32_t format = 0;
    int width = 0, height = 0, stride = 0;
    bool yInvert = false;
    bool finished = false, ok = false;
};

Copy& Of(void* data) {
    return *static_cast<Copy*>(data);
}

void Buffer(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width,
            uint32_t height, uint32_t stride) {
    Copy& copy = Of(data);
    copy.format = format;
    copy.width = static_cast<int>(width);
    copy.height = static_cast<int>(height);
    copy.stride = static_cast<int>(stride);
    // Our buffers have rows of exactly four bytes a pixel.
    if (stride != width * 4 || !copy.buffer.create(copy.shm, copy.width, copy.height, format)) {
        // No copy was requested, so neither ready nor failed would follow, and the wait would run
        // to its limit.
        copy.finished = true;
        return;
    }
    zwlr_screencopy_frame_v1_copy(frame, copy.buffer.buffer());
}
void Flags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    Of(data).yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void Ready(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    Of(data).ok = Of(data).finished = true;
}
void Failed(void* data, zwlr_screencopy_frame_v1*) {
    Of(data).finished = true;
}
void Damage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void Dmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void BufferDone(void*, zwlr_screencopy_frame_v1*) {}
const zwlr_screencopy_frame_v1_listener kFrameListener = {Buffer, Flags,  Ready,     Failed,
                                                          Damage, Dmabuf, BufferDone};

// The 32-bit count wraps after about 49 days; the wait loop tests a signed difference, which stays
// right across the wrap.
uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000ull + now.tv_nsec / 1000000);
}

} // namespace

bool PlaceShot(const uint8_t* frame, int width, int height, int stride, uint32_t format,
               bool yInvert, const PixelRect& place, const Framebuffer& screen) {
    const bool rgb = format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888;
    const bool bgr = format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
    if (!rgb && !bgr) return false;
    // Nothing is scaled: an 800x600 frame at a 640x480 place gives its first 640 columns and 480
    // rows.
    const int rows = std::min(height, place.height), columns = std::min(width, place.width);
    for (int y = 0; y < rows; ++y) {
        const int screenY = place.y + y;
        if (screenY < 0 || screenY >= screen.height) continue;
        // Counted from `height`, not `rows`, so that clipping keeps the picture's top: in an
        // inverted frame 600 high, row 0 is read from row 599.
        const auto* from = reinterpret_cast<const uint32_t*>(
            frame + size_t(yInvert ? height - 1 - y : y) * stride);
        uint32_t* to = screen.pixels + size_t(screenY) * screen.pitch;
        for (int x = 0; x < columns; ++x) {
            const int screenX = place.x + x;
            if (screenX < 0 || screenX >= screen.width) continue;
            const uint32_t p = from[x];
            // The rgb formats only lose their top byte; the bgr ones also swap red and blue, so
            // 0xFF332211 becomes 0x112233.
            to[screenX] =
                rgb ? (p & 0xFFFFFF) : ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
        }
    }
    return true;
}

bool TakeDesktopShot(wl_display* display, wl_shm* shm, zwlr_screencopy_manager_v1* manager,
                     const std::vector<ShotPlace>& outputs, const Framebuffer& screen) {
    if (!manager || !shm || outputs.empty()) return false;
    std::vector<std::unique_ptr<Copy>> copies;
    for (const ShotPlace& output : outputs) {
        auto copy = std::make_unique<Copy>();
        copy->shm = shm;
        copy->frame = zwlr_screencopy_manager_v1_capture_output(manager, 0, output.output);
        zwlr_screencopy_frame_v1_add_listener(copy->frame, &kFrameListener, copy.get());
        copies.push_back(std::move(copy));
    }
    // The compositor copies with its next frame; a compositor that never does must not
    // keep the saver from starting.
    const uint32_t giveUp = NowMs() + 2000;
    auto finished = [&] {
        return std::all_of(copies.begin(), copies.end(), [](auto& c) { return c->finished; });
    };
    while (!finished() && static_cast<int32_t>(giveUp - NowMs()) > 0) {
        // Later rounds also send the copy requests that Buffer made during dispatch.
        if (wl_display_flush(display) < 0) break;
        pollfd watch{wl_display_get_fd(display), POLLIN, 0};
        // Fails while events are queued, so those are dispatched first; after a success the read
        // must be either done or cancelled.
        if (wl_display_prepare_read(display) != 0) {
            wl_display_dispatch_pending(display);
            continue;
        }
        if (poll(&watch, 1, static_cast<int>(giveUp - NowMs())) > 0) {
            if (wl_display_read_events(display) < 0) break;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) break;
    }
    bool all = true;
    for (size_t i = 0; i < copies.size(); ++i) {
        Copy& copy = *copies[i];
        // `ok` comes first, as a failed copy may have no pixels. The loop goes on after a failure,
        // so the other outputs are still placed.
        if (!copy.ok || !PlaceShot(reinterpret_cast<const uint8_t*>(copy.buffer.pixels()),
                                   copy.width, copy.height, copy.stride, copy.format, copy.yInvert,
                                   outputs[i].place, screen))
            all = false;
        // After this no event can reach the Copy, which ends with this function.
        zwlr_screencopy_frame_v1_destroy(copy.frame);
    }
    return all;
}

} // namespace backend::wayland
