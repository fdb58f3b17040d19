// The list that a drop-down combo box opens: a pop-up window below the field with one
// row per entry, the highlighted row in the highlight colours, and a scroll bar when
// there are more entries than rows. It holds the mouse while it is open: a click on a
// row chooses that entry and closes the list, a press outside closes it unchanged.
#include "user/controls/combo_state.h"

#include "user/controls/control_procs.h"
#include "user/controls/control_state.h"
#include "user/controls/controls.h"
#include "user/look/look.h"
#include "user/look/paint_scope.h"
#include "user/look/text_draw.h"

#include <algorithm>

namespace user::controls {

namespace {

constexpr int kScrollWidth = 15;

struct ListState {
    HWND combo = 0;
    HWND scroll = 0;
    int top = 0; // first entry shown
    int hover = -1;
    int rows = 1;
    int itemHeight = 13;
    bool pressedInside = false;
};

using States = StateTable<ListState>;

HWND creatingFor = 0; // the combo box whose list is being created

int CountOf(const ListState& list) {
    ComboState* combo = FindCombo(list.combo);
    return combo ? int(combo->items.size()) : 0;
}

int RowsWidth(HWND hwnd, const ListState& list) {
    RECT client;
    GetClientRect(hwnd, &client);
    return client.right - (list.scroll ? kScrollWidth : 0);
}

int IndexAt(HWND hwnd, const ListState& list, int x, int y) {
    RECT client;
    GetClientRect(hwnd, &client);
    if (x < 0 || x >= RowsWidth(hwnd, list) || y < 0 || y >= client.bottom) return -1;
    int index = list.top + y / std::max(1, list.itemHeight);
    return index < CountOf(list) ? index : -1;
}

void ClampTop(ListState& list) {
    int count = CountOf(list);
    list.top = std::clamp(list.top, 0, std::max(0, count - list.rows));
    if (list.scroll) SetScrollPos(list.scroll, SB_CTL, list.top, TRUE);
}

void Paint(HWND hwnd, ListState& list) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client = paint.client();
    int width = RowsWidth(hwnd, list);
    look::Fill(dc, 0, 0, width, client.bottom, look::kWindow);
    ComboState* combo = FindCombo(list.combo);
    if (combo) {
        HGDIOBJ old = SelectObject(dc, FontOrDefault(combo->font));
        SetBkMode(dc, TRANSPARENT);
        for (int row = 0; row < list.rows; ++row) {
            int index = list.top + row;
            if (index >= int(combo->items.size())) break;
            RECT r = MakeRect(0, row * list.itemHeight, width, (row + 1) * list.itemHeight);
            bool lit = index == list.hover;
            if (lit) look::Fill(dc, r, look::kHighlight);
            SetTextColor(dc, lit ? look::kHighlightText : look::kWindowText);
            r.left += 2;
            const std::string& text = combo->items[size_t(index)];
            DrawText(dc, text.c_str(), int(text.size()), &r,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, old);
    }
}

// Highlights the entry under the mouse; a point over no entry keeps the highlight.
void HoverAt(HWND hwnd, ListState& list, int x, int y) {
    int index = IndexAt(hwnd, list, x, y);
    if (index < 0 || index == list.hover) return;
    list.hover = index;
    Redraw(hwnd);
}

void Scroll(HWND hwnd, ListState& list, WPARAM code, int position) {
    switch (code) {
    case SB_LINEUP:
        --list.top;
        break;
    case SB_LINEDOWN:
        ++list.top;
        break;
    case SB_PAGEUP:
        list.top -= std::max(1, list.rows - 1);
        break;
    case SB_PAGEDOWN:
        list.top += std::max(1, list.rows - 1);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        list.top = position;
        break;
    case SB_TOP:
        list.top = 0;
        break;
    case SB_BOTTOM:
        list.top = CountOf(list);
        break;
    case SB_ENDSCROLL:
        // The scroll bar let the mouse go: the list takes it back, so that a click
        // outside still closes it.
        SetCapture(hwnd);
        return;
    default:
        return;
    }
    ClampTop(list);
    Redraw(hwnd);
}

} // namespace

HWND CreateComboList(HWND combo) {
    ComboState* state = FindCombo(combo);
    if (!state) return 0;
    int count = int(state->items.size());
    int itemHeight = std::max(1, ComboItemHeight(combo));
    int available = state->droppedHeight - state->fieldHeight - 2;
    int rows = std::max(1, std::min(std::max(count, 1), available / itemHeight));
    RECT window;
    GetWindowRect(combo, &window);
    int width = window.right - window.left;
    int height = rows * itemHeight + 2;
    int x = window.left, y = window.bottom;
    if (y + height > GetSystemMetrics(SM_CYSCREEN) && window.top - height >= 0)
        y = window.top - height;
    HWND owner = GetParent(combo);
    creatingFor = combo;
    HWND list =
        CreateWindowEx(WS_EX_TOPMOST, kComboListClass, "", WS_POPUP | WS_BORDER, x, y, width,
                       height, owner, 0, HINSTANCE(GetWindowWord(combo, GWW_HINSTANCE)), nullptr);
    creatingFor = 0;
    if (!list) return 0;
    ListState* ls = States::Find(list);
    if (!ls) return list;
    ls->rows = rows;
    ls->itemHeight = itemHeight;
    if (count > rows) {
        RECT client;
        GetClientRect(list, &client);
        ls->scroll =
            CreateWindowEx(0, "scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT,
                           client.right - kScrollWidth, 0, kScrollWidth, client.bottom, list, 0,
                           HINSTANCE(GetWindowWord(combo, GWW_HINSTANCE)), nullptr);
        ls = States::Find(list);
        if (ls && ls->scroll) SetScrollRange(ls->scroll, SB_CTL, 0, count - rows, FALSE);
    }
    // The combo box knows its list before the list shows, so that the dialog keeps the
    // activation while it is shown.
    if ((state = FindCombo(combo))) state->list = list;
    ComboListFollowSelection(list);
    // Shown without taking the activation from the dialog: the keyboard stays with the
    // combo box.
    HWND focus = GetFocus();
    ShowWindow(list, SW_SHOWNOACTIVATE);
    if (GetFocus() != focus && IsWindow(focus)) SetFocus(focus);
    SetCapture(list);
    return list;
}

void ComboListFollowSelection(HWND hwnd) {
    ListState* list = States::Find(hwnd);
    if (!list) return;
    ComboState* combo = FindCombo(list->combo);
    int selection = combo ? combo->selection : -1;
    list->hover = selection;
    if (selection >= 0) {
        if (selection < list->top) list->top = selection;
        if (selection >= list->top + list->rows) list->top = selection - list->rows + 1;
    }
    ClampTop(*list);
    Redraw(hwnd);
}

LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListState* list = States::ForMessage(hwnd, message);
    if (!list) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        list->combo = creatingFor;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        States::Erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE; // clicking the list leaves the dialog active
    case WM_PAINT:
        Paint(hwnd, *list);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_VSCROLL:
        Scroll(hwnd, *list, wParam, int16_t(LOWORD(lParam)));
        return 0;
    case WM_MOUSEMOVE:
        HoverAt(hwnd, *list, MouseX(lParam), MouseY(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int x = MouseX(lParam), y = MouseY(lParam);
        RECT client;
        GetClientRect(hwnd, &client);
        bool inside = x >= 0 && x < client.right && y >= 0 && y < client.bottom;
        if (!inside) {
            ComboCloseUp(list->combo);
            return 0;
        }
        if (list->scroll && x >= RowsWidth(hwnd, *list)) {
            // Hand the press to the scroll bar, which holds the mouse until its release.
            ReleaseCapture();
            SendMessage(list->scroll, message, wParam, MAKELPARAM(x - RowsWidth(hwnd, *list), y));
            return 0;
        }
        list->pressedInside = true;
        HoverAt(hwnd, *list, x, y);
        return 0;
    }
    case WM_LBUTTONUP: {
        int index = IndexAt(hwnd, *list, MouseX(lParam), MouseY(lParam));
        if (index < 0) return 0; // released outside the rows (the press that opened the list, say)
        HWND combo = list->combo;
        ComboUserSelect(combo, index);
        ComboCloseUp(combo);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace user::controls
