// The mouse cursor: its shape (only the arrow, or none), visibility and position.
#include "backend/backend.h"
#include "kernel/handle_table.h"
#include "user/user_state.h"

#include <algorithm>

namespace user {
namespace {
constexpr HCURSOR kArrow = kernel::RangeOf(kernel::HandleKind::Cursor).first;

void Apply() {
    auto& s = S();
    bool shown = s.cursor != 0 && s.cursorShowCount >= 0;
    if (shown != s.cursorShown) {
        s.cursorShown = shown;
        backend::current().showCursor(shown);
    }
}
} // namespace
} // namespace user

HCURSOR SetCursor(HCURSOR cursor) {
    auto& s = user::S();
    HCURSOR previous = s.cursor;
    s.cursor = cursor;
    user::Apply();
    return previous;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    // The system cursors all show as the arrow; modules bring no cursors of their own.
    if (instance || !IS_INTRESOURCE(name)) return 0;
    uintptr_t id = uintptr_t(name);
    return id >= 32512 && id <= 32650 ? user::kArrow : 0;
}

void GetCursorPos(POINT* point) {
    if (!point) return;
    int x, y;
    backend::current().cursorPos(x, y);
    point->x = int16_t(x);
    point->y = int16_t(y);
}

void SetCursorPos(int x, int y) {
    auto& b = backend::current();
    x = std::clamp(x, 0, std::max(0, b.screenWidth() - 1));
    y = std::clamp(y, 0, std::max(0, b.screenHeight() - 1));
    b.setCursorPos(x, y);
}

int ShowCursor(BOOL show) {
    auto& s = user::S();
    s.cursorShowCount += show ? 1 : -1;
    user::Apply();
    return s.cursorShowCount;
}
