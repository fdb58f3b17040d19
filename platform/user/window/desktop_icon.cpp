// The picture that the desktop shows for a top-level window (a taskbar entry, the window
// switcher): the window's class icon, else the program's own icon (the module's first),
// so that dialogs, which have no class icon, show the program's.
#include "gdi/icons.h"
#include "kernel/resources/module_resources.h"
#include "kernel/startup.h"
#include "user/internal.h"

namespace user {

void ShowIconToDesktop(const Window& w) {
    std::optional<kernel::IconImage> image;
    if (w.cls && w.cls->icon)
        if (const kernel::IconImage* classIcon = gdi::IconObjectImage(w.cls->icon))
            image = *classIcon;
    if (!image) image = kernel::LoadFirstIconImage(kernel::ModuleInstance());
    if (!image || image->width <= 0 || image->height <= 0) return;
    const size_t count = size_t(image->width) * image->height;
    if (image->pixels.size() < count) return;
    backend::WindowIcon icon;
    icon.width = image->width;
    icon.height = image->height;
    icon.argb.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const bool opaque = i >= image->opaque.size() || image->opaque[i];
        icon.argb[i] = (opaque ? 0xFF000000u : 0u) | (image->pixels[i] & 0xFFFFFF);
    }
    backend::current().setWindowIcon(w.native, icon);
}

} // namespace user
