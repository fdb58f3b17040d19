// Window classes.
#include "user/internal.h"
#include "user/user_state.h"

#include <algorithm>

#include <strings.h>

namespace user {

// Names compare without regard to case. A resource-style name is a small number in place of a
// pointer and must not be read as a string.
std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    for (auto& cls : S().classes)
        if (strcasecmp(cls->name.c_str(), name) == 0) return cls;
    return nullptr;
}

} // namespace user

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
        !*wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbClsExtra < 0)
        return FALSE;
    if (user::FindClass(wc->lpszClassName)) return FALSE; // already registered
    auto cls = std::make_shared<user::WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    cls->windowExtra = wc->cbWndExtra;
    // The class's extra bytes start at zero; each window gets its own extra bytes in
    // CreateWindowEx.
    cls->classExtra.assign(size_t(wc->cbClsExtra), 0);
    user::S().classes.push_back(std::move(cls));
    return TRUE;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    (void)instance;
    auto cls = user::FindClass(className);
    if (!cls) return FALSE;
    // A class with windows still alive stays registered.
    bool used = false;
    // A window counts until Free takes it out of the table, so a class cannot be unregistered from
    // its last window's WM_DESTROY.
    user::S().windows.forEach([&](uint16_t, std::unique_ptr<user::Window>& w) {
        if (w && w->cls == cls) used = true;
    });
    if (used) return FALSE;
    auto& classes = user::S().classes;
    // FindClass returned an entry of this same list, so the search cannot fail; the local `cls`
    // keeps the class alive past the erase.
    classes.erase(std::find(classes.begin(), classes.end(), cls));
    return TRUE;
}
