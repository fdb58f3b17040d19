#include "gdi/surface.h"

#include "gdi/memory_driver.h"
#include "gdi/server_driver.h"

namespace gdi {

Surface::Surface(backend::NativeWindowId id) : id_(id) {
    server_ = backend::current().serverDraws(id_);
    if (server_)
        driver_ = std::make_unique<ServerDriver>(*this);
    else
        driver_ = std::make_unique<MemoryDriver>(framebuffer_, tiles_);
    refresh();
}

Surface::~Surface() = default;

bool Surface::refresh() {
    driver_->flush();
    driver_->boundsChanged(); // the size is asked for again below
    auto& b = backend::current();
    if (!server_) {
        backend::Framebuffer old = framebuffer_;
        framebuffer_ = b.framebuffer(id_);
        width_ = framebuffer_.width;
        height_ = framebuffer_.height;
        tiles_.resize(width_, height_);
        return old.pixels != framebuffer_.pixels || old.width != framebuffer_.width ||
               old.height != framebuffer_.height;
    }
    // The screen holds the window's pixels; memory is made again only when needed.
    int width = 0, height = 0;
    b.windowSize(id_, width, height);
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        framebuffer_ = {};
        stale_ = true;
        tiles_.resize(width_, height_);
        tiles_.clear();
        return true;
    }
    if (!framebuffer_.pixels) return false;
    uint32_t* old = framebuffer_.pixels;
    framebuffer_ = b.framebuffer(id_);
    if (framebuffer_.pixels == old) return false;
    stale_ = true;
    tiles_.clear();
    return true;
}

void Surface::present() {
    driver_->flush();
    if (!tiles_.any()) return;
    tiles_.collect(changed_);
    if (!changed_.empty()) backend::current().present(id_, changed_);
}

void Surface::makeCurrent() {
    driver_->flush(); // what was drawn reaches the screen before it is read
    auto& b = backend::current();
    if (!framebuffer_.pixels) {
        framebuffer_ = b.framebuffer(id_);
        stale_ = true;
    }
    if (!stale_) return;
    // What cannot be read stays as it was: the best memory can do.
    b.readBack(id_);
    stale_ = false;
}

void Surface::setCovered(bool covered) {
    if (!server_) return;
    if (covered) {
        releasePending_ = false;
        if (!kept_) {
            makeCurrent();
            kept_ = true;
        }
    } else if (kept_) {
        releasePending_ = true;
    }
}

bool Surface::exposed() {
    driver_->flush();
    if (server_ && (stale_ || !framebuffer_.pixels) && !kept_) return false;
    tiles_.markAll();
    if (releasePending_) {
        // The changed tiles keep the framebuffer mirrored until they are presented.
        kept_ = false;
        releasePending_ = false;
    }
    return true;
}

} // namespace gdi
