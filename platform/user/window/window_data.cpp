// Window attributes: words, longs, procedure, parent, text.
#include "user/user_state.h"
#include "user/window/window_proc.h"

#include <cstring>
#include <vector>

namespace user {

namespace {
// Procedures that have been given a token, in order of first use. Entries are only appended, so an
// index, and with it a token, stays good for the life of the process.
std::vector<WNDPROC>& Procs() {
    static std::vector<WNDPROC> procs;
    return procs;
}
// Tokens count up from here: the first procedure gets 0x7E000000, the second 0x7E000001.
constexpr LONG kTokenBase = 0x7E000000;
} // namespace

// A procedure pointer may not fit in a LONG, so the program gets a number in its place. The same
// procedure gives the same token each time, and null gives 0.
LONG ProcToken(WNDPROC proc) {
    if (!proc) return 0;
    auto& procs = Procs();
    for (size_t i = 0; i < procs.size(); ++i)
        if (procs[i] == proc) return kTokenBase + LONG(i);
    procs.push_back(proc);
    return kTokenBase + LONG(procs.size() - 1);
}

WNDPROC ProcFromToken(LONG token) {
    auto& procs = Procs();
    // The lower bound is tested first, so the subtraction cannot go negative before the cast to
    // size_t.
    if (token < kTokenBase || size_t(token - kTokenBase) >= procs.size()) return nullptr;
    return procs[size_t(token - kTokenBase)];
}

WNDPROC GetWindowProc(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
    Window* w = Find(hwnd);
    // Null means that nothing was changed: the window is unknown or the new procedure is null.
    if (!w || !proc) return nullptr;
    WNDPROC previous = w->proc;
    w->proc = proc;
    return previous;
}

} // namespace user

using user::Window;

namespace {

// A value in the window's extra bytes (cbWndExtra) at a byte offset; false when it does
// not lie wholly inside them.
template <typename T> bool ReadExtra(const Window& w, int index, T& out) {
    // With 6 extra bytes a four-byte value fits at index 2 (2 + 4 = 6) but not at 4 (8 > 6).
    if (index < 0 || size_t(index) + sizeof(T) > w.extra.size()) return false;
    // Copied bytewise because the program may choose an offset that is not aligned for T.
    std::memcpy(&out, &w.extra[size_t(index)], sizeof(T));
    return true;
}

template <typename T> bool WriteExtra(Window& w, int index, T value) {
    if (index < 0 || size_t(index) + sizeof(T) > w.extra.size()) return false;
    std::memcpy(&w.extra[size_t(index)], &value, sizeof(T));
    return true;
}

} // namespace

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    uintptr_t value = uintptr_t(proc);
    // The caller may pass a real pointer or a token from GetWindowLong cast to a pointer. Only
    // values that fit in 32 bits are tried as tokens, and one that matches no token is called as a
    // pointer.
    if (value <= 0xFFFFFFFFu)
        if (WNDPROC real = user::ProcFromToken(LONG(uint32_t(value)))) proc = real;
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = user::Find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_HINSTANCE:
        return w->instance;
    case GWW_HWNDPARENT:
        return w->isChild() ? w->parent : w->owner;
    case GWW_ID:
        return w->id;
    default: {
        WORD v = 0;
        ReadExtra(*w, index, v);
        return v;
    }
    }
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = user::Find(hwnd);
    if (!w) return 0;
    // Read before the switch below overwrites it.
    WORD previous = GetWindowWord(hwnd, index);
    switch (index) {
    case GWW_HINSTANCE:
        w->instance = value;
        break;
    case GWW_ID:
        w->id = value;
        break;
    case GWW_HWNDPARENT:
        // For a child this changes nothing, and the call still returns the parent's handle.
        if (!w->isChild()) w->owner = value;
        break;
    default:
        // A 0 can thus mean an index outside the extra bytes as well as a previous value of 0.
        if (!WriteExtra(*w, index, value)) return 0;
    }
    return previous;
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = user::Find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE:
        return LONG(w->style);
    case GWL_EXSTYLE:
        return LONG(w->exStyle);
    case GWL_WNDPROC:
        return user::ProcToken(w->proc);
    default: {
        LONG v = 0;
        ReadExtra(*w, index, v);
        return v;
    }
    }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = user::Find(hwnd);
    if (!w) return 0;
    LONG previous = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        // Visibility and child-ness change through their own calls.
        w->style = (DWORD(value) & ~(WS_VISIBLE | WS_CHILD)) | (w->style & (WS_VISIBLE | WS_CHILD));
        user::LayoutChanged(); // the frame, and so the client area, may differ
        break;
    case GWL_EXSTYLE:
        w->exStyle = DWORD(value);
        // FrameOf reads the extended style too, so cached client sizes and drawing targets must be
        // worked out again.
        user::LayoutChanged();
        break;
    case GWL_WNDPROC: {
        WNDPROC proc = user::ProcFromToken(value);
        // A value that ProcToken never handed out leaves the procedure as it was.
        if (!proc) return 0;
        w->proc = proc;
        break;
    }
    default:
        if (!WriteExtra(*w, index, value)) return 0;
    }
    return previous;
}

HWND GetParent(HWND hwnd) {
    Window* w = user::Find(hwnd);
    if (!w) return 0;
    return w->isChild() ? w->parent : w->owner;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    // A window is not its own child, though IsWithin counts it as lying within itself.
    return hwnd != parent && user::IsWithin(hwnd, parent) ? TRUE : FALSE;
}

HWND GetDesktopWindow(void) {
    return 0;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    // Terminated first, so the caller reads an empty string when nobody answers WM_GETTEXT.
    buffer[0] = 0;
    return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(std::min(bufferSize, 0xFFFF)), LPARAM(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
