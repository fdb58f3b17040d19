// The "combobox" class, as a drop-down list (CBS_DROPDOWNLIST): a field showing the
// selected entry with a button at its right that opens the list of entries.
//
// Up and Down (and Left, Right, Home, End, Page Up, Page Down) change the selection
// while the list is closed or open; Alt+Down and F4 open the list, Alt+Up, F4, Enter
// and Esc close it; a typed letter selects the next entry that begins with it. Each
// change made by the user is reported to the parent with CBN_SELCHANGE.
#include "user/controls/combo_state.h"

#include "user/controls/combo_search.h"
#include "user/controls/control_procs.h"
#include "user/controls/control_state.h"
#include "user/controls/controls.h"
#include "user/look/look.h"
#include "user/look/paint_scope.h"
#include "user/look/text_draw.h"

#include <algorithm>
#include <cstring>

namespace user::controls {

namespace {

using States = StateTable<ComboState>;

// As wide as the field is high, held between 13 and 17: a field height of 19 gives 17, one of 10
// gives 13.
int ButtonWidth(const ComboState& state) {
    return std::max(13, std::min(17, state.fieldHeight));
}

// Measures with the font selected into a borrowed DC; the former font goes back before the DC is
// released.
int TextHeightOf(HWND hwnd, HFONT font) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOrDefault(font));
    int h = TextHeight(dc);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return h;
}

// The field takes the height its font needs; the template's height was for the field
// and the opened list together.
void SizeField(HWND hwnd, ComboState& state) {
    // Paint insets the text area by 2 at the top and 2 at the bottom, so 4 of these 6 pixels are
    // border: text 13 high gives a field of 19.
    state.fieldHeight = TextHeightOf(hwnd, state.font) + 6;
    RECT window;
    GetWindowRect(hwnd, &window);
    ResizeControl(hwnd, window.right - window.left, state.fieldHeight);
}

void Paint(HWND hwnd, ComboState& state) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client = paint.client();
    bool enabled = IsWindowEnabled(hwnd);
    int bw = ButtonWidth(state);
    // The field reaches one pixel into the button, so the two share one vertical frame line
    // instead of drawing it twice.
    RECT field = MakeRect(client.left, client.top, client.right - bw + 1, client.bottom);
    look::Fill(dc, field, look::kWindow);
    look::FrameBox(dc, field, look::kWindowFrame);
    RECT button = MakeRect(client.right - bw, client.top, client.right, client.bottom);
    look::Fill(dc, button, look::kWindowFrame);
    RECT face = MakeRect(button.left + 1, button.top + 1, button.right - 1, button.bottom - 1);
    look::Fill(dc, face, look::kButtonFace);
    // The button's look follows the list handle alone, so whoever sets or clears `list` must also
    // redraw the combo box.
    bool pressed = state.list != 0;
    if (pressed) {
        look::HLine(dc, face.left, face.right - 1, face.top, look::kButtonShadow);
        look::VLine(dc, face.left, face.top, face.bottom - 1, look::kButtonShadow);
    } else {
        look::RaisedEdge(dc, face, 2);
    }
    COLORREF ink = enabled ? look::kWindowText : look::kButtonShadow;
    RECT arrowArea = face;
    arrowArea.bottom -= 3;
    if (pressed) {
        arrowArea.left += 1;
        arrowArea.top += 1;
        arrowArea.bottom += 1;
    }
    look::Arrow(dc, arrowArea, false, 7, ink);
    int cx = (arrowArea.left + arrowArea.right) / 2;
    // Top and bottom both moved down by one above, so the bar under the arrow sinks by exactly one
    // pixel while pressed.
    int barY = (arrowArea.top + arrowArea.bottom + 4) / 2 + 2;
    look::HLine(dc, cx - 3, cx + 3, barY, ink);

    RECT textArea = MakeRect(field.left + 2, field.top + 2, field.right - 2, field.bottom - 2);
    bool highlighted = state.focused && enabled;
    if (highlighted) look::Fill(dc, textArea, look::kHighlight);
    // Without a selection the field stays empty, yet it still shows the highlight when it has the
    // focus.
    if (state.selection >= 0 && state.selection < int(state.items.size())) {
        const std::string& text = state.items[size_t(state.selection)];
        HGDIOBJ old = PrepareControlText(dc, state.font, enabled,
                                         highlighted ? look::kHighlightText : look::kWindowText);
        RECT textRect = MakeRect(textArea.left + 1, textArea.top, textArea.right, textArea.bottom);
        DrawText(dc, text.c_str(), int(text.size()), &textRect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
}

// The parent hears CBN_DROPDOWN before the list exists, so entries it adds in its handler are
// counted when the list is sized. That handler may also destroy the combo box or open the list
// itself; hence the fresh lookup, and `state` must not be used after the notification.
void DropDown(HWND hwnd, ComboState& state) {
    if (state.list || !IsWindowEnabled(hwnd)) return;
    NotifyParent(hwnd, CBN_DROPDOWN);
    ComboState* again = FindCombo(hwnd);
    if (!again || again->list) return;
    HWND list = CreateComboList(hwnd);
    // Creating and showing the list sends messages, so the state is looked up once more. A failed
    // creation stores 0, which leaves the combo box closed.
    if ((again = FindCombo(hwnd))) again->list = list;
    Redraw(hwnd);
}

// One row less than fits, so that an entry of the old page stays in view. It works from the stored
// heights and needs no open list: dropped height 100, field 19 and entries 13 high give 79 / 13 =
// 6 rows and a step of 5.
int PageStep(HWND hwnd, const ComboState& state) {
    int itemHeight = std::max(1, ComboItemHeight(hwnd));
    int rows = std::max(1, (state.droppedHeight - state.fieldHeight - 2) / itemHeight);
    return std::max(1, rows - 1);
}

// The movement keys only compute a target, which the last line checks and applies; the keys that
// open or close the list return before it.
void KeyDown(HWND hwnd, ComboState& state, WPARAM vk) {
    int count = int(state.items.size());
    int sel = state.selection;
    int target = sel;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        target = sel < 0 ? 0 : std::max(0, sel - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = sel < 0 ? 0 : std::min(count - 1, sel + 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
        // Without a selection paging counts from entry 0, so Page Down with a step of 5 selects
        // entry 5, or the last one in a shorter list.
        target = std::max(0, (sel < 0 ? 0 : sel) - PageStep(hwnd, state));
        break;
    case VK_NEXT:
        target = std::min(count - 1, (sel < 0 ? 0 : sel) + PageStep(hwnd, state));
        break;
    case VK_F4:
        if (state.list)
            ComboCloseUp(hwnd);
        else
            DropDown(hwnd, state);
        return;
    case VK_RETURN:
    case VK_ESCAPE:
        if (state.list) ComboCloseUp(hwnd);
        return;
    default:
        return;
    }
    // Home in an empty list still gives target 0, so the count is tested too. A key pressed at
    // either end leaves the target equal to `sel`, and nothing is redrawn or reported.
    if (count > 0 && target >= 0 && target != sel) ComboUserSelect(hwnd, target);
}

} // namespace

ComboState* FindCombo(HWND combo) {
    return States::Find(combo);
}

// The selection is stored and the open list brought along before the parent hears of it, so a
// handler that asks for the selection gets the new one. The notification stays last because the
// handler may destroy the combo box and with it `state`.
void ComboUserSelect(HWND combo, int index) {
    ComboState* state = FindCombo(combo);
    if (!state || index < 0 || index >= int(state->items.size())) return;
    bool changed = state->selection != index;
    state->selection = index;
    Redraw(combo);
    if (state->list) ComboListFollowSelection(state->list);
    if (changed) NotifyParent(combo, CBN_SELCHANGE);
}

// The handle is cleared before the window is destroyed, so a nested call made meanwhile finds no
// list and returns; CBN_CLOSEUP goes out at most once for each opening. A capture held by some
// other window is left alone.
void ComboCloseUp(HWND combo) {
    ComboState* state = FindCombo(combo);
    if (!state || !state->list) return;
    HWND list = state->list;
    state->list = 0;
    if (GetCapture() == list) ReleaseCapture();
    DestroyWindow(list);
    Redraw(combo);
    NotifyParent(combo, CBN_CLOSEUP);
}

int ComboItemHeight(HWND combo) {
    ComboState* state = FindCombo(combo);
    return TextHeightOf(combo, state ? state->font : 0);
}

bool HasDroppedList(HWND topLevel) {
    for (auto& [combo, state] : States::All()) {
        if (!state.list) continue;
        HWND top = combo;
        // GetParent gives the owner of a window that is not a child, so the climb stops at the
        // first window without WS_CHILD; otherwise a dialog's list would be credited to the
        // dialog's owner.
        while (HWND parent = GetParent(top)) {
            if (!(GetWindowLong(top, GWL_STYLE) & WS_CHILD)) break;
            top = parent;
        }
        if (top == topLevel) return true;
    }
    return false;
}

bool CloseDroppedListsFor(const MSG& message) {
    switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
        break;
    default:
        return false;
    }
    bool swallow = false;
    // Closing notifies the parent, whose handler may create or destroy combo boxes and so change
    // the table. The handles are therefore collected first and closed after the loop; one that has
    // vanished by then is ignored by ComboCloseUp.
    std::vector<HWND> toClose;
    for (auto& [combo, state] : States::All()) {
        if (!state.list) continue;
        HWND target = message.hwnd;
        // A press on the list or on its direct child, the scroll bar, counts as inside.
        if (target == state.list || (target && GetParent(target) == state.list)) continue;
        toClose.push_back(combo);
        // If this press went on to the combo box, its button handler would find the list already
        // closed and open it again.
        if (target == combo) swallow = true;
    }
    for (HWND combo : toClose)
        ComboCloseUp(combo);
    return swallow;
}

// `state` points into the table: it survives the arrival of other windows, but not this window's
// WM_NCDESTROY, so it is looked up again after calls that can run foreign handlers. `count` is the
// number of entries before the message changes them.
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* state = States::ForMessage(hwnd, message);
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    bool enabled = IsWindowEnabled(hwnd);
    int count = int(state->items.size());
    switch (message) {
    case WM_CREATE: {
        RECT window;
        GetWindowRect(hwnd, &window);
        // Read before SizeField shrinks the window, as this is the only record of the room for the
        // list: created 100 high with a field of 19, it leaves 81, of which 2 go to the list's
        // border.
        state->droppedHeight = window.bottom - window.top;
        SizeField(hwnd, *state);
        return 0;
    }
    case WM_DESTROY:
        // The list is a pop-up, not a child of the combo box, so it has to be destroyed
        // explicitly. Unlike ComboCloseUp, this sends no CBN_CLOSEUP.
        if (state->list) {
            HWND list = state->list;
            state->list = 0;
            if (GetCapture() == list) ReleaseCapture();
            DestroyWindow(list);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        States::Erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    // Claims the background as erased, since Paint's field and button cover the whole client area;
    // erasing first would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        // The dropped height stays as created, so a taller font leaves less room for the list.
        state->font = HFONT(wParam);
        SizeField(hwnd, *state);
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return state->font;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        std::string text = state->selection >= 0 ? state->items[size_t(state->selection)] : "";
        // `wParam` counts the terminator: a buffer of 4 receives "Hel" of "Hello", and 3 is
        // returned.
        size_t n = std::min(text.size(), size_t(wParam) - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return state->selection >= 0 ? LRESULT(state->items[size_t(state->selection)].size()) : 0;
    case WM_ENABLE:
        if (!wParam) ComboCloseUp(hwnd);
        Redraw(hwnd);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        // `lParam` may carry the key the dialog is asking about. Enter and Esc are claimed only
        // while the list is open; otherwise they remain the dialog's, for its default and cancel
        // buttons.
        if (state->list && msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        state->focused = true;
        Redraw(hwnd);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        ComboCloseUp(hwnd);
        Redraw(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!enabled) return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus sends messages to both windows before it returns, and their handlers may have
        // destroyed this one.
        state = FindCombo(hwnd);
        if (!state) return 0;
        if (state->list)
            ComboCloseUp(hwnd);
        else
            DropDown(hwnd, *state);
        return 0;
    case WM_KEYDOWN:
        if (enabled) KeyDown(hwnd, *state, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // With the list open either key closes it; with it closed only Alt+Down does anything.
        // Other Alt keys go on to the default handling, which serves the menus.
        if (enabled && (wParam == VK_DOWN || wParam == VK_UP)) {
            if (state->list)
                ComboCloseUp(hwnd);
            else if (wParam == VK_DOWN)
                DropDown(hwnd, *state);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR: {
        unsigned char c = (unsigned char)wParam;
        if (!enabled || c < 0x20) return 0;
        char prefix[2] = {char(c), 0};
        // Starting after the selection makes a repeated letter cycle through its entries. A sole
        // match finds itself again, and ComboUserSelect then reports no change.
        int found = FindPrefix(state->items, state->selection, prefix);
        if (found >= 0) ComboUserSelect(hwnd, found);
        return 0;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        std::string item = text ? text : "";
        int index;
        if (message == CB_ADDSTRING) {
            index = count;
            if (GetWindowLong(hwnd, GWL_STYLE) & CBS_SORT) {
                index = 0;
                // Stops at the first greater entry, so equal ones keep their order of arrival: "b"
                // added to "a", "B", "c" goes to index 2.
                while (index < count &&
                       lstrcmpi(state->items[size_t(index)].c_str(), item.c_str()) <= 0)
                    ++index;
            }
        } else {
            // Only the low word counts, as a signed number: 0xFFFF is -1 and appends. CBS_SORT is
            // not consulted for an insertion at a given place.
            index = int16_t(wParam);
            if (index < 0) index = count;
            if (index > count) return CB_ERR;
        }
        state->items.insert(state->items.begin() + index, item);
        // Keeps the same entry selected: with selection 2, inserting at 2 makes it 3. No
        // selection, -1, stays below every index.
        if (state->selection >= index) ++state->selection;
        if (state->list) ComboListFollowSelection(state->list);
        return index;
    }
    case CB_DELETESTRING: {
        int index = int16_t(wParam);
        if (index < 0 || index >= count) return CB_ERR;
        state->items.erase(state->items.begin() + index);
        // Deleting entry 1 turns selection 3 into 2; deleting the selected entry leaves none. The
        // parent is not notified, as the change came from the program.
        if (state->selection == index)
            state->selection = -1;
        else if (state->selection > index)
            --state->selection;
        Redraw(hwnd);
        if (state->list) ComboListFollowSelection(state->list);
        return LRESULT(state->items.size());
    }
    case CB_RESETCONTENT:
        // Emptied before closing, so a parent that asks during CBN_CLOSEUP already finds no
        // entries.
        state->items.clear();
        state->selection = -1;
        ComboCloseUp(hwnd);
        Redraw(hwnd);
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return state->selection;
    case CB_SETCURSEL: {
        int index = int16_t(wParam);
        // An index of -1 is the way to clear the selection, and it too returns CB_ERR.
        if (index < 0 || index >= count) {
            state->selection = -1;
            Redraw(hwnd);
            return CB_ERR;
        }
        state->selection = index;
        Redraw(hwnd);
        if (state->list) ComboListFollowSelection(state->list);
        return index;
    }
    case CB_GETLBTEXT: {
        int index = int16_t(wParam);
        char* buffer = reinterpret_cast<char*>(lParam);
        if (index < 0 || index >= count || !buffer) return CB_ERR;
        const std::string& text = state->items[size_t(index)];
        // The terminator is copied as well, so the buffer must hold one byte more than
        // CB_GETLBTEXTLEN reports.
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return LRESULT(text.size());
    }
    case CB_GETLBTEXTLEN: {
        int index = int16_t(wParam);
        if (index < 0 || index >= count) return CB_ERR;
        return LRESULT(state->items[size_t(index)].size());
    }
    case CB_FINDSTRING:
    case CB_SELECTSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // `wParam` names the entry before the first one tried, so passing the last result finds
        // the next match.
        int found = FindPrefix(state->items, int16_t(wParam), text ? text : "");
        if (found < 0) return CB_ERR;
        if (message == CB_SELECTSTRING) {
            state->selection = found;
            Redraw(hwnd);
            if (state->list) ComboListFollowSelection(state->list);
        }
        return found;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropDown(hwnd, *state);
        else
            ComboCloseUp(hwnd);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state->list ? TRUE : FALSE;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace user::controls
