// The default handling of window messages.
#include "user/internal.h"
#include "user/nonclient/nonclient.h"
#include "user/nonclient/system_menu_hook.h"
#include "user/user_state.h"

#include <algorithm>
#include <cstring>

namespace user {

namespace {
// While no handler is set, SC_KEYMENU and SC_MOUSEMENU do nothing.
SystemMenuHandler systemMenuHandler = nullptr;

LRESULT SetText(Window& w, LPCSTR text) {
    // A null text clears the title.
    w.text = text ? text : "";
    if (!w.isChild()) {
        if (w.native) backend::current().setWindowTitle(w.native, w.text);
        if (w.style & WS_CAPTION) {
            w.frameDirty = true;
            S().paintMaybePending = true;
            PaintFrameIfNeeded(w);
        }
    }
    return TRUE;
}

LRESULT HitTestCode(Window& w, LPARAM lParam) {
    if (w.isChild()) return HTCLIENT;
    // The screen coordinates are signed 16-bit halves: 0xFFF6 means -10, which in a window at x =
    // -50 is 40 from its left edge. A plain LOWORD would give 65526.
    int sx = int16_t(LOWORD(lParam)), sy = int16_t(HIWORD(lParam));
    switch (nonclient::HitTest(w.handle, sx - w.x, sy - w.y)) {
    case nonclient::Hit::Client:
        return HTCLIENT;
    case nonclient::Hit::Caption:
        return HTCAPTION;
    case nonclient::Hit::SystemMenuBox:
        return HTSYSMENU;
    case nonclient::Hit::Frame:
        return HTBORDER;
    case nonclient::Hit::Nowhere:
        return HTNOWHERE;
    }
    return HTNOWHERE;
}

LRESULT SystemCommand(Window& w, WPARAM command) {
    if (w.isChild()) {
        // System commands belong to the top-level window.
        Window* top = TopLevelOf(w.handle);
        return top ? SendMessage(top->handle, WM_SYSCOMMAND, command, 0) : 0;
    }
    // The low four bits can carry a hit code and are masked off: SC_MOUSEMENU | HTSYSMENU is
    // 0xF093 and matches as 0xF090.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        // Posted, not sent, so the window is not destroyed while its WM_SYSCOMMAND is still being
        // handled.
        PostMessage(w.handle, WM_CLOSE, 0, 0);
        return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        // The menu opens only for a window that has WS_SYSMENU.
        if (systemMenuHandler && (w.style & WS_SYSMENU))
            systemMenuHandler(w.handle, (command & 0xFFF0) == SC_KEYMENU);
        return 0;
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        SwitchWindow(w.handle, (command & 0xFFF0) == SC_PREVWINDOW);
        return 0;
    default:
        // Moving, sizing, minimising and the task list are left to the desktop.
        return 0;
    }
}

} // namespace

void SetSystemMenuHandler(SystemMenuHandler handler) {
    systemMenuHandler = handler;
}
SystemMenuHandler GetSystemMenuHandler() {
    return systemMenuHandler;
}

void PaintFrameIfNeeded(Window& w) {
    if (!w.frameDirty) return;
    // Cleared before the message is sent, so that a frame made dirty during WM_NCPAINT stays
    // marked and a nested call does not paint again. Children and hidden windows get no message.
    w.frameDirty = false;
    if (!w.isChild() && IsShown(w)) SendMessage(w.handle, WM_NCPAINT, 0, 0);
}

} // namespace user

using user::Window;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = user::Find(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A name that is a resource number is not a string and is left out.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls ? w->cls->background : 0;
        // Without a class brush nothing is erased, and the answer 0 tells the sender so.
        if (!brush) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(HDC(wParam), &r, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair draws nothing itself but marks the update area as painted; otherwise WM_PAINT
        // would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
        if (!w->isChild()) {
            user::Insets f = user::FrameOf(*w);
            if (f.left || f.top || f.right || f.bottom) user::nonclient::Paint(hwnd, w->activeLook);
        }
        return 0;
    case WM_NCACTIVATE:
        // Repaints the frame only when its look changes. The TRUE below lets Activate go on; a
        // procedure that answers 0 instead can hold on to the activation.
        if (bool(wParam) != w->activeLook) {
            w->activeLook = wParam != 0;
            w->frameDirty = true;
            user::S().paintMaybePending = true;
            user::PaintFrameIfNeeded(*w);
        }
        return TRUE;
    case WM_ACTIVATE:
        // This is how an activated window gets the keyboard focus; a procedure that handles
        // WM_ACTIVATE itself must set the focus if it wants it.
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        return 1; // MA_ACTIVATE
    case WM_NCHITTEST:
        return user::HitTestCode(*w, lParam);
    case WM_SETCURSOR: {
        // A parent may set the cursor for its children.
        if (w->isChild() && w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // The cast restores the sign: HTERROR is -2, but its low word alone reads as 65534 and
        // would not match below.
        int16_t hit = int16_t(LOWORD(lParam));
        if (hit == HTCLIENT) {
            if (w->cls && w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        }
        if (hit != HTERROR && hit != HTNOWHERE)
            SetCursor(LoadCursor(0, IDC_ARROW)); // the frame shows the arrow
        return FALSE;
    }
    case WM_NCLBUTTONDOWN:
        // Clicks on the frame become system commands with the hit code in the low bits; the press
        // point in lParam goes along.
        if (wParam == HTSYSMENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
        else if (wParam == HTCAPTION)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_SYSKEYDOWN: {
        // The keyboard's window commands, with Alt held: Alt+F4 closes, Alt+Esc and
        // Alt+Shift+Esc go to the next and previous window, Alt+Tab switches windows.
        Window* top = user::TopLevelOf(hwnd);
        // Bit 29 of lParam says that Alt is held; a system key without it, such as F10 alone, is
        // ignored here. The commands go to the top-level window even when a child has the focus.
        if (!top || !(lParam & (1L << 29))) return 0;
        // GetKeyState sets the top bit for a key that is down, which makes the result negative.
        bool shift = GetKeyState(VK_SHIFT) < 0;
        if (wParam == VK_F4)
            SendMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_ESCAPE)
            SendMessage(top->handle, WM_SYSCOMMAND, shift ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        else if (wParam == VK_TAB)
            user::SwitchWindow(top->handle, shift);
        return 0;
    }
    case WM_SYSCHAR:
        if (wParam == ' ') {
            Window* top = user::TopLevelOf(hwnd);
            // The space passed as lParam marks a menu opened by Alt+Space.
            if (top) SendMessage(top->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        }
        return 0;
    case WM_SYSCOMMAND:
        return user::SystemCommand(*w, wParam);
    case WM_SETTEXT:
        return user::SetText(*w, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        // wParam is the buffer size with the ending zero included: for "Window" and a size of 5,
        // four characters are copied, the zero goes to index 4, and 4 is returned.
        size_t n = std::min(size_t(wParam) - 1, w->text.size());
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        // The length leaves out the ending zero, so a buffer for WM_GETTEXT needs one byte more.
        return LRESULT(w->text.size());
    default:
        return 0;
    }
}
