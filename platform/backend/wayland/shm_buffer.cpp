/*
 * Allocates pixel memory that the program and the compositor both map, and wraps it in a
 * wl_buffer. The `busy` flag is cleared here on release, but the code that commits the buffer has
 * to set it.
 */
#include "backend/wayland/shm_buffer.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

namespace backend::wayland {

namespace {

void Released(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->busy = false;
}

const wl_buffer_listener kBufferListener = {Released};

} // namespace

ShmBuffer::~ShmBuffer() {
    destroy();
}

bool ShmBuffer::create(wl_shm* shm, int width, int height, uint32_t format) {
    // Lets one object be created again at another size; a failure further down leaves it empty,
    // not with its old pixels.
    destroy();
    if (!shm || width <= 0 || height <= 0) return false;
    // Rows have no padding: 800x600 takes 3200 bytes a row, 1920000 in all.
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    const int fd = memfd_create("zandorine-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    buffer_ =
        wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride), format);
    wl_shm_pool_destroy(pool); // the buffer keeps the memory
    close(fd);
    pixels_ = static_cast<uint32_t*>(memory);
    bytes_ = bytes;
    width_ = width;
    height_ = height;
    busy = false;
    // The listener keeps `this`, so the object must not move while the buffer exists.
    wl_buffer_add_listener(buffer_, &kBufferListener, this);
    return true;
}

// Resetting the fields makes a second call harmless.
void ShmBuffer::destroy() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) munmap(pixels_, bytes_);
    buffer_ = nullptr;
    pixels_ = nullptr;
    bytes_ = 0;
    width_ = height_ = 0;
    busy = false;
}

} // namespace backend::wayland
