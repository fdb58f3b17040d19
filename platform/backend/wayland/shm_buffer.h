// A wl_buffer in shared memory (memfd), 0x00RRGGBB pixels (wl_shm XRGB8888): the
// compositor reads what the program wrote without a copy through the socket.
#pragma once

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

namespace backend::wayland {

class ShmBuffer {
  public:
    ShmBuffer() = default;
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    // Makes a buffer of the size (in pixels) and format; false when memory or the
    // compositor refuse it.
    bool create(wl_shm* shm, int width, int height, uint32_t format);
    void destroy();

    wl_buffer* buffer() const { return buffer_; }
    uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return width_; } // pixels
    // Attached and committed, and not yet released by the compositor: not to be written.
    bool busy = false;

  private:
    wl_buffer* buffer_ = nullptr;
    uint32_t* pixels_ = nullptr;
    size_t bytes_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace backend::wayland
