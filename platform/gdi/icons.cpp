// Icons: loaded from the module's resources or the platform's own set, drawn with
// their mask.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/surface.h"
#include "kernel/resources/module_resources.h"
#include "user/look/system_icons.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

// Both come from other parts of the platform; a program linked without them gets no
// icons rather than a link failure.
namespace kernel {
std::optional<IconImage> LoadIconImage(HINSTANCE instance, LPCSTR name) __attribute__((weak));
}
namespace user {
std::optional<kernel::IconImage> SystemIcon(uint16_t id) __attribute__((weak));
}

namespace gdi {
namespace {

// Icons are loaded once per (instance, name) and shared, as resources are.
std::map<std::pair<HINSTANCE, uintptr_t>, HICON>& Cache() {
    static std::map<std::pair<HINSTANCE, uintptr_t>, HICON> cache;
    return cache;
}

} // namespace
} // namespace gdi

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return 0;
    // Named icons are cached by the text of their name.
    uintptr_t key = IS_INTRESOURCE(name) ? uintptr_t(name)
                                         : std::hash<std::string>{}(name) | (uintptr_t(1) << 62);
    auto& cache = gdi::Cache();
    auto it = cache.find({instance, key});
    if (it != cache.end() && gdi::Find(it->second, gdi::Kind::Icon)) return it->second;
    std::optional<kernel::IconImage> image;
    if (!instance) {
        if (IS_INTRESOURCE(name) && user::SystemIcon)
            image = user::SystemIcon(uint16_t(uintptr_t(name)));
    } else if (kernel::LoadIconImage) {
        image = kernel::LoadIconImage(instance, name);
    }
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() < size_t(image->width) * image->height)
        return 0;
    gdi::Object o;
    o.kind = gdi::Kind::Icon;
    o.icon = std::make_shared<const kernel::IconImage>(std::move(*image));
    HICON icon = gdi::Add(std::move(o));
    if (icon) cache[{instance, key}] = icon;
    return icon;
}

BOOL DestroyIcon(HICON icon) {
    // Loaded icons are shared resources; they live as long as the program.
    return gdi::Find(icon, gdi::Kind::Icon) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC handle, int x, int y, HICON icon) {
    gdi::DeviceContext* dc = gdi::FindDC(handle);
    const gdi::Object* o = gdi::Find(icon, gdi::Kind::Icon);
    if (!dc || !o || !o->icon) return FALSE;
    if (!dc->surface) return TRUE;
    const kernel::IconImage& image = *o->icon;
    std::vector<uint8_t> opaque(size_t(image.width) * image.height, 1);
    for (size_t i = 0; i < opaque.size() && i < image.opaque.size(); ++i)
        opaque[i] = image.opaque[i] ? 1 : 0;
    dc->surface->driver().blit(dc->deviceX(x), dc->deviceY(y), image.pixels.data(), opaque.data(),
                               image.width, image.height, image.width, dc->state.clip);
    return TRUE;
}
