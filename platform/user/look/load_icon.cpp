// LoadIcon: the platform's own icons for no instance, the module's icon resources for
// its instance; GDI makes and draws the icon objects.
#include "gdi/icons.h"
#include "kernel/resources/module_resources.h"
#include "user/look/system_icons.h"

#include <map>
#include <string>
#include <utility>

namespace user {
namespace {

// Icons are loaded once per (instance, name) and shared, as resources are.
std::map<std::pair<HINSTANCE, uintptr_t>, HICON>& Cache() {
    static std::map<std::pair<HINSTANCE, uintptr_t>, HICON> cache;
    return cache;
}

} // namespace
} // namespace user

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return 0;
    // Named icons are cached by the text of their name.
    uintptr_t key = IS_INTRESOURCE(name) ? uintptr_t(name)
                                         : std::hash<std::string>{}(name) | (uintptr_t(1) << 62);
    auto& cache = user::Cache();
    auto it = cache.find({instance, key});
    if (it != cache.end() && gdi::IsIconObject(it->second)) return it->second;
    std::optional<kernel::IconImage> image;
    if (!instance) {
        if (IS_INTRESOURCE(name)) image = user::SystemIcon(uint16_t(uintptr_t(name)));
    } else {
        image = kernel::LoadIconImage(instance, name);
    }
    if (!image) return 0;
    HICON icon = gdi::CreateIconObject(std::move(*image));
    if (icon) cache[{instance, key}] = icon;
    return icon;
}
