// Icon objects, drawn with their mask.
#include "gdi/icons.h"

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/surface.h"

#include <memory>
#include <utility>

namespace gdi {

HICON CreateIconObject(kernel::IconImage image) {
    // DrawIcon blits with the image width as the pitch, so a 32 by 32 image must bring at least
    // 1024 pixels. The length of the mask is not checked here, because DrawIcon copes with a short
    // one.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * image.height)
        return 0;
    Object o;
    o.kind = Kind::Icon;
    o.icon = std::make_shared<const kernel::IconImage>(std::move(image));
    return Add(std::move(o));
}

bool IsIconObject(HICON icon) {
    return Find(icon, Kind::Icon) != nullptr;
}

// The pointer is borrowed from the object, which shares ownership of the image, so callers must
// not free it.
const kernel::IconImage* IconObjectImage(HICON icon) {
    const Object* o = Find(icon, Kind::Icon);
    return o ? o->icon.get() : nullptr;
}

} // namespace gdi

BOOL DestroyIcon(HICON icon) {
    // Loaded icons are shared resources; they live as long as the program.
    return gdi::Find(icon, gdi::Kind::Icon) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC handle, int x, int y, HICON icon) {
    gdi::DeviceContext* dc = gdi::FindDC(handle);
    const gdi::Object* o = gdi::Find(icon, gdi::Kind::Icon);
    if (!dc || !o || !o->icon) return FALSE;
    // A device context without a surface counts as success, with nothing drawn.
    if (!dc->surface) return TRUE;
    const kernel::IconImage& image = *o->icon;
    // Every pixel starts out opaque, so those past the end of a short or empty mask are still
    // drawn.
    std::vector<uint8_t> opaque(size_t(image.width) * image.height, 1);
    for (size_t i = 0; i < opaque.size() && i < image.opaque.size(); ++i)
        opaque[i] = image.opaque[i] ? 1 : 0;
    dc->surface->driver().blit(dc->deviceX(x), dc->deviceY(y), image.pixels.data(), opaque.data(),
                               image.width, image.height, image.width, dc->state.clip);
    return TRUE;
}
