#include "gdi/surface.h"

#include "gdi/memory_driver.h"

namespace gdi {

Surface::Surface(backend::NativeWindowId id) : id_(id) {
    driver_ = std::make_unique<MemoryDriver>(id_, framebuffer_, tiles_);
    refresh();
}

Surface::~Surface() = default;

bool Surface::refresh() {
    backend::Framebuffer old = framebuffer_;
    framebuffer_ = backend::current().framebuffer(id_);
    tiles_.resize(framebuffer_.width, framebuffer_.height);
    return old.pixels != framebuffer_.pixels || old.width != framebuffer_.width ||
           old.height != framebuffer_.height;
}

void Surface::present() {
    if (!tiles_.any()) return;
    tiles_.collect(changed_);
    if (!changed_.empty()) backend::current().present(id_, changed_);
}

} // namespace gdi
