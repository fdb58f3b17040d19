// The "static" class: text (left, centred or right, word-wrapped or not), icons and
// black rectangles. A "&" in the text underlines the next letter, its mnemonic, unless
// the style has SS_NOPREFIX.
#include "user/controls/controls.h"

#include "user/controls/control_procs.h"
#include "user/controls/control_state.h"
#include "user/look/look.h"
#include "user/look/paint_scope.h"
#include "user/look/text_draw.h"

namespace user::controls {

namespace {

// Holds handles only: erasing the state deletes neither the font nor the icon, so their lifetime
// is the business of whoever supplied them.
struct StaticState {
    HFONT font = 0;
    HICON icon = 0;
};

using States = StateTable<StaticState>;

constexpr int kIconSize = 32;

// The low four bits of the style are one number, the kind, and not separate flags. Flags such as
// SS_NOPREFIX lie above them and must be tested on the whole style.
unsigned KindOf(HWND hwnd) {
    return unsigned(GetWindowLong(hwnd, GWL_STYLE) & 0x0F);
}

// An icon control takes the size of its icon, whatever its template says.
void SizeToIcon(HWND hwnd) {
    ResizeControl(hwnd, kIconSize, kIconSize);
}

void Paint(HWND hwnd, StaticState& state) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client = paint.client();
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    unsigned kind = KindOf(hwnd);
    switch (kind) {
    case SS_ICON:
        look::Fill(dc, client, look::kWindow);
        if (state.icon) DrawIcon(dc, 0, 0, state.icon);
        break;
    case SS_BLACKRECT:
        look::Fill(dc, client, look::kWindowFrame);
        break;
    default: {
        look::Fill(dc, client, look::kWindow);
        std::string text = WindowText(hwnd);
        HGDIOBJ old = PrepareControlText(dc, state.font, IsWindowEnabled(hwnd), look::kWindowText);
        UINT format = DT_TOP | DT_EXPANDTABS;
        // The three plain alignments wrap at word breaks; a kind not named in this switch or chain
        // ends up as a single left-aligned line.
        if (kind == SS_CENTER)
            format |= DT_CENTER | DT_WORDBREAK;
        else if (kind == SS_RIGHT)
            format |= DT_RIGHT | DT_WORDBREAK;
        else if (kind == SS_LEFT)
            format |= DT_LEFT | DT_WORDBREAK;
        else
            format |= DT_LEFT | DT_SINGLELINE;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        DrawText(dc, text.c_str(), int(text.size()), &client, format);
        // The previous object goes back into the DC before PaintScope ends, so the control's font
        // is not left selected.
        SelectObject(dc, old);
        break;
    }
    }
}

} // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* state = States::ForMessage(hwnd, message);
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        if (KindOf(hwnd) == SS_ICON) {
            // The template's text names an icon of the program's module.
            std::string name = WindowText(hwnd);
            // Without a name the icon stays 0 and Paint only fills the background until
            // STM_SETICON supplies one. The control takes the icon size in either case.
            if (!name.empty()) {
                HINSTANCE instance = HINSTANCE(GetWindowWord(hwnd, GWW_HINSTANCE));
                state->icon = LoadIcon(instance, name.c_str());
            }
            SizeToIcon(hwnd);
        }
        return 0;
    case WM_NCDESTROY:
        // The state is gone after this call, so `state` must not be used below it.
        States::Erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    // Claims the erasing as done, because Paint fills the whole client area for every kind;
    // erasing here as well would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        state->font = HFONT(wParam);
        // The low word of lParam says whether to repaint. Dialog creation passes FALSE, as its
        // controls are still being set up.
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return state->font;
    case WM_SETTEXT: {
        // The default handling stores the new text first, since Paint reads the text back from the
        // window.
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        Redraw(hwnd);
        return result;
    }
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    case WM_GETDLGCODE:
        // This answer makes arrow keys pass over the control and lets its mnemonic hand the focus
        // to a later control.
        return DLGC_STATIC;
    case STM_SETICON: {
        HICON old = state->icon;
        state->icon = HICON(wParam);
        // Other kinds keep the handle and return it for STM_GETICON, but neither resize nor draw
        // it.
        if (KindOf(hwnd) == SS_ICON) SizeToIcon(hwnd);
        Redraw(hwnd);
        return old;
    }
    case STM_GETICON:
        return state->icon;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace user::controls
