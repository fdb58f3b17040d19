// The system menu: its items per window (GetSystemMenu, EnableMenuItem), the pop-up that
// shows it, and the loop that runs it.
#include "user/nonclient/system_menu.h"

#include "user/controls/controls.h"
#include "user/look/look.h"
#include "user/look/paint_scope.h"
#include "user/look/text_draw.h"
#include "user/message/message_filter.h"
#include "user/nonclient/nonclient.h"
#include "user/nonclient/system_menu_hook.h"

#include "kernel/ansi_case.h"
#include "kernel/handle_table.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace user::nonclient {

namespace {

struct MenuItem {
    UINT command = 0; // 0: a separator
    std::string text; // "&" marks the mnemonic; a tab starts the shortcut text
    UINT flags = MF_ENABLED;
};

std::vector<MenuItem> StandardItems() {
    return {{SC_MOVE, "&Move", MF_ENABLED}, {SC_CLOSE, "&Close\tAlt+F4", MF_ENABLED}};
}

// The two maps are kept in step: each handle in ofWindow has its entry in items. GetSystemMenu
// adds to both and ForgetSystemMenu erases from both.
struct Menus {
    std::map<HMENU, std::vector<MenuItem>> items;
    std::map<HWND, HMENU> ofWindow;
    HMENU next = kernel::RangeOf(kernel::HandleKind::Menu).first;

    // The next handle of the range that no window's menu holds, 0 when all are taken.
    HMENU freeHandle() {
        constexpr kernel::HandleRange range = kernel::RangeOf(kernel::HandleKind::Menu);
        // The search goes on from the handle after the last one given and wraps at the end of the
        // range, so a freed handle is not given out again at once. One full round without a free
        // handle ends it.
        for (uint32_t tried = 0; tried < range.count; ++tried) {
            HMENU h = next;
            next = HMENU(next + 1 == range.end() ? range.first : next + 1);
            if (!items.contains(h)) return h;
        }
        return 0;
    }
};

Menus& M() {
    static Menus menus;
    return menus;
}

// A window that never asked for its menu gets the standard items without an entry being made, so
// looking does not use up a handle.
std::vector<MenuItem> ItemsOf(HWND hwnd) {
    auto found = M().ofWindow.find(hwnd);
    if (found == M().ofWindow.end()) return StandardItems();
    return M().items[found->second];
}

// The menu on the screen, while its loop runs.
struct OpenMenu {
    HWND owner = 0;
    HWND popup = 0;
    std::vector<MenuItem> items;
    // Index into items; -1 while nothing is lit.
    int selected = -1;
    int itemHeight = 20;
    bool done = false;
    // Stays 0 when the menu closes without a choice; TrackSystemMenu then sends no command.
    UINT chosen = 0;
};
// Points at a local of TrackSystemMenu, so it must be cleared before that function returns. While
// it is set no second menu opens.
OpenMenu* openMenu = nullptr;

const char kMenuClass[] = "#32768";
constexpr int kSeparatorHeight = 8;

// Adds up the heights above the item. With an itemHeight of 20, an item that follows one command
// and one separator starts at 20 + 8 = 28.
int ItemTop(const OpenMenu& menu, int index) {
    int y = 0;
    for (int i = 0; i < index; ++i)
        y += menu.items[size_t(i)].command ? menu.itemHeight : kSeparatorHeight;
    return y;
}

// Takes client coordinates of the pop-up. A separator and a point outside both give -1, so a
// caller that must tell them apart has to test the client rectangle itself.
int ItemAt(const OpenMenu& menu, int x, int y) {
    RECT client;
    GetClientRect(menu.popup, &client);
    if (x < 0 || x >= client.right || y < 0) return -1;
    for (int i = 0; i < int(menu.items.size()); ++i) {
        int top = ItemTop(menu, i);
        int h = menu.items[size_t(i)].command ? menu.itemHeight : kSeparatorHeight;
        if (y >= top && y < top + h) return menu.items[size_t(i)].command ? i : -1;
    }
    return -1;
}

bool Enabled(const MenuItem& item) {
    return item.command && !(item.flags & (MF_GRAYED | MF_DISABLED));
}

void PaintMenu(HWND hwnd) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client = paint.client();
    look::Fill(dc, client, look::kMenu);
    // During CreateWindowEx the popup field is still 0, so a paint that early fills only the
    // background.
    if (openMenu && openMenu->popup == hwnd) {
        HGDIOBJ old = SelectObject(dc, look::CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        for (int i = 0; i < int(openMenu->items.size()); ++i) {
            const MenuItem& item = openMenu->items[size_t(i)];
            int top = ItemTop(*openMenu, i);
            if (!item.command) {
                look::HLine(dc, 0, client.right - 1, top + kSeparatorHeight / 2,
                            look::kWindowFrame);
                continue;
            }
            RECT r = controls::MakeRect(0, top, client.right, top + openMenu->itemHeight);
            bool lit = i == openMenu->selected;
            if (lit) look::Fill(dc, r, look::kHighlight);
            // Grey wins over the highlight colour: a disabled item can be lit, but its text stays
            // grey.
            SetTextColor(dc, !Enabled(item) ? look::kGrayText
                             : lit          ? look::kHighlightText
                                            : look::kMenuText);
            std::string text = item.text, shortcut;
            // "&Close\tAlt+F4" is split into "&Close", drawn at the left with its mnemonic, and
            // "Alt+F4", drawn at the right of the same rectangle.
            if (size_t tab = text.find('\t'); tab != std::string::npos) {
                shortcut = text.substr(tab + 1);
                text = text.substr(0, tab);
            }
            RECT textRect = r;
            textRect.left += 12;
            textRect.right -= 8;
            DrawText(dc, text.c_str(), int(text.size()), &textRect,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            if (!shortcut.empty())
                DrawText(dc, shortcut.c_str(), int(shortcut.size()), &textRect,
                         DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, old);
    }
}

LRESULT MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintMenu(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Reported as erased, because PaintMenu fills the whole client area itself.
        return 1;
    case WM_MOUSEACTIVATE:
        // A click in the pop-up must not take the activation away from the owner.
        return MA_NOACTIVATE;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void RegisterMenuClass() {
    controls::RegisterPlatformClass(kMenuClass, MenuProc, CS_SAVEBITS);
}

void Select(OpenMenu& menu, int index) {
    // Mouse moves within one item end here and cause no repaint.
    if (menu.selected == index) return;
    menu.selected = index;
    InvalidateRect(menu.popup, nullptr, FALSE);
}

// The menu closes in any case. For an index of -1 or a disabled item chosen stays 0, so Enter with
// nothing lit only closes the menu.
void Choose(OpenMenu& menu, int index) {
    menu.done = true;
    if (index >= 0 && index < int(menu.items.size()) && Enabled(menu.items[size_t(index)]))
        menu.chosen = menu.items[size_t(index)].command;
}

void Step(OpenMenu& menu, int direction) {
    int count = int(menu.items.size());
    int index = menu.selected;
    for (int tries = 0; tries < count; ++tries) {
        // With nothing lit, down starts at the first item and up at the last. Adding count keeps
        // the remainder from going negative: up from item 0 of 2 gives (0 - 1 + 2) % 2 = 1.
        // Separators are stepped over, disabled items are not.
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
        if (menu.items[size_t(index)].command) {
            Select(menu, index);
            return;
        }
    }
}

// Runs as the loop's preDispatch. Keyboard and mouse input handled here goes no further, while the
// rest, such as WM_PAINT and timers, returns false and is dispatched as usual.
bool MenuInput(OpenMenu& menu, MSG& msg) {
    // Only meaningful for mouse messages, and relative to msg.hwnd; the mouse cases therefore
    // compare that window with the pop-up before they use the point.
    int x = controls::MouseX(msg.lParam), y = controls::MouseY(msg.lParam);
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        switch (msg.wParam) {
        case VK_UP:
            Step(menu, -1);
            break;
        case VK_DOWN:
            Step(menu, +1);
            break;
        case VK_RETURN:
            Choose(menu, menu.selected);
            break;
        case VK_ESCAPE:
        case VK_F10:
            menu.done = true;
            break;
        case VK_MENU:
            // Alt itself does not close the menu: the desktop may report it held again
            // when the menu's window takes the keyboard.
            break;
        default:
            // Returning true makes the loop skip its own TranslateMessage, so Alt+letter has to be
            // translated here. Its WM_SYSCHAR goes to the front of the queue and comes back to the
            // mnemonic case below.
            if (msg.message == WM_SYSKEYDOWN || (msg.wParam >= 'A' && msg.wParam <= 'Z'))
                TranslateMessage(&msg);
            break;
        }
        return true;
    case WM_CHAR:
    case WM_SYSCHAR: {
        // Both sides are upper-cased, so c and C both choose "&Close". The first item with the
        // letter wins.
        char c = kernel::ansi::ToUpper(char(msg.wParam));
        for (int i = 0; i < int(menu.items.size()); ++i) {
            const std::string& text = menu.items[size_t(i)].text;
            size_t amp = text.find('&');
            if (amp != std::string::npos && amp + 1 < text.size() &&
                kernel::ansi::ToUpper(text[amp + 1]) == c) {
                Select(menu, i);
                Choose(menu, i);
                break;
            }
        }
        return true;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return true;
    case WM_MOUSEMOVE:
        if (msg.hwnd == menu.popup) {
            int index = ItemAt(menu, x, y);
            // Off the items or over a separator the last lit item stays lit.
            if (index >= 0) Select(menu, index);
        }
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        // A press on a separator is neither an item nor outside, and leaves the menu open and
        // unchanged.
        if (msg.hwnd != menu.popup || ItemAt(menu, x, y) < 0) {
            RECT client;
            GetClientRect(menu.popup, &client);
            bool insidePopup =
                msg.hwnd == menu.popup && x >= 0 && y >= 0 && x < client.right && y < client.bottom;
            if (!insidePopup) menu.done = true; // a press outside the menu closes it
        } else {
            Select(menu, ItemAt(menu, x, y));
        }
        // The press that closes the menu is used up too; the window under it does not get it.
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        menu.done = true;
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (msg.hwnd == menu.popup) {
            int index = ItemAt(menu, x, y);
            // The choice falls on release. A release outside the items or on a disabled one is
            // ignored, so letting go of the button after opening the menu does not close it.
            if (index >= 0 && Enabled(menu.items[size_t(index)])) Choose(menu, index);
        }
        return true;
    default:
        return false;
    }
}

void MenuHandler(HWND hwnd, bool byKeyboard) {
    TrackSystemMenu(hwnd, byKeyboard);
}

} // namespace

void InstallSystemMenu() {
    // A handler that is already set stays, so calling this again changes nothing.
    if (!GetSystemMenuHandler()) SetSystemMenuHandler(MenuHandler);
}

bool MenuOpenFor(HWND hwnd) {
    return openMenu && openMenu->owner == hwnd;
}

bool SystemCommandEnabled(HWND hwnd, UINT command) {
    // The low four bits of a WM_SYSCOMMAND parameter are for the system's own use and are masked
    // off: 0xF012 is looked up as 0xF010, SC_MOVE. A command the menu does not list counts as
    // enabled.
    for (const MenuItem& item : ItemsOf(hwnd))
        if (item.command == (command & 0xFFF0)) return Enabled(item);
    return true;
}

void ForgetSystemMenu(HWND hwnd) {
    auto found = M().ofWindow.find(hwnd);
    if (found == M().ofWindow.end()) return;
    // The handle is read through found, so that entry has to be erased last. The handle is free
    // for another window afterwards.
    M().items.erase(found->second);
    M().ofWindow.erase(found);
}

// Returns only when the menu is closed: it measures the items, places the pop-up, runs the modal
// loop, removes the pop-up and then sends the chosen command. Does nothing while another menu is
// open.
void TrackSystemMenu(HWND hwnd, bool byKeyboard) {
    if (openMenu || !IsWindow(hwnd)) return;
    RegisterMenuClass();
    OpenMenu menu;
    menu.owner = hwnd;
    menu.items = ItemsOf(hwnd);
    if (menu.items.empty()) return;

    // Size the pop-up to its longest item.
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, look::CaptionFont());
    int textHeight = controls::TextHeight(dc);
    int width = 0;
    for (const MenuItem& item : menu.items) {
        std::string text = item.text, shortcut;
        if (size_t tab = text.find('\t'); tab != std::string::npos) {
            shortcut = text.substr(tab + 1);
            text = text.substr(0, tab);
        }
        // Measured without the & mark, which is not drawn. A shortcut adds its own width and a gap
        // of 24 pixels.
        int w = controls::TextWidth(dc, controls::WithoutMnemonic(text));
        if (!shortcut.empty()) w += 24 + controls::TextWidth(dc, shortcut);
        width = std::max(width, w);
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    menu.itemHeight = textHeight + 4;
    int height = 0;
    for (const MenuItem& item : menu.items)
        height += item.command ? menu.itemHeight : kSeparatorHeight;

    RECT window;
    GetWindowRect(hwnd, &window);
    Layout layout =
        LayoutFor(DWORD(GetWindowLong(hwnd, GWL_STYLE)), DWORD(GetWindowLong(hwnd, GWL_EXSTYLE)),
                  window.right - window.left, window.bottom - window.top);
    int x = window.left + layout.systemMenuBox.left;
    // One pixel below the box, past the line under the caption. Without a system-menu box its
    // rectangle is empty and the pop-up opens at the window's corner.
    int y = window.top + (layout.systemMenuBox.bottom > 0 ? layout.systemMenuBox.bottom + 1 : 0);
    // The 20 pixels are the margins PaintMenu leaves, 12 at the left and 8 at the right; change
    // them together.
    int popupWidth = width + 20 + 2 * kBorder, popupHeight = height + 2 * kBorder;

    // Set before the pop-up exists, so that MenuOpenFor already answers true for messages sent
    // during its creation. The failure path has to clear it again.
    openMenu = &menu;
    menu.popup = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, x, y,
                                popupWidth, popupHeight, hwnd, 0,
                                HINSTANCE(GetWindowWord(hwnd, GWW_HINSTANCE)), nullptr);
    if (!menu.popup) {
        openMenu = nullptr;
        return;
    }
    HWND focus = GetFocus();
    // Opened by keyboard, the first item is lit at once; opened by mouse, none is.
    if (byKeyboard) menu.selected = 0;
    ShowWindow(menu.popup, SW_SHOWNOACTIVATE);
    // The owner's focus is put back if showing the pop-up moved it.
    if (GetFocus() != focus && IsWindow(focus)) SetFocus(focus);
    // With the capture, mouse messages from beyond the pop-up come to it as well, with points
    // outside its client area.
    SetCapture(menu.popup);

    // No owner is given, so the window stays enabled. The lambdas hold menu by reference, which
    // works because RunModalLoop returns before menu goes out of scope.
    ModalLoop loop;
    loop.window = menu.popup;
    loop.filterCode = MSGF_MENU;
    loop.ended = [&menu] { return menu.done; };
    loop.preDispatch = [&menu](MSG& msg) { return MenuInput(menu, msg); };
    RunModalLoop(loop);

    // Messages dispatched in the loop may have moved the capture or destroyed the pop-up, hence
    // both checks.
    if (GetCapture() == menu.popup) ReleaseCapture();
    if (IsWindow(menu.popup)) DestroyWindow(menu.popup);
    openMenu = nullptr;
    // Sent last, with the pop-up gone and openMenu cleared, because the command may run a loop of
    // its own or destroy the window.
    if (menu.chosen && IsWindow(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, menu.chosen, 0);
}

// Moves the window until the button is released, or, when started by keyboard, until Enter, Escape
// or a button press. By mouse, lParam must hold the screen position of the press, since it is
// compared with GetCursorPos.
void MoveInteractively(HWND hwnd, bool byMouse, LPARAM lParam) {
    RECT start;
    GetWindowRect(hwnd, &start);
    int width = start.right - start.left, height = start.bottom - start.top;
    POINT anchor;
    if (byMouse) {
        anchor.x = int16_t(LOWORD(lParam));
        anchor.y = int16_t(HIWORD(lParam));
    } else {
        GetCursorPos(&anchor);
    }
    int x = start.left, y = start.top;
    bool done = false;
    auto place = [&](int nx, int ny) {
        int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        // Keep a piece of the caption on the screen so the window can be taken again.
        nx = std::clamp(nx, 24 - width, std::max(0, screenW - 24));
        // The caption is at the top, so the window never goes above the screen. Sideways, a 200
        // pixel wide window on a 640 pixel screen may go from -176 to 616, which leaves 24 pixels
        // in view.
        ny = std::clamp(ny, 0, std::max(0, screenH - 24));
        if (nx != x || ny != y) {
            x = nx;
            y = ny;
            MoveWindow(hwnd, x, y, width, height, TRUE);
        }
    };
    // Keeps the mouse messages coming when the pointer leaves the window.
    SetCapture(hwnd);
    ModalLoop loop;
    loop.window = hwnd;
    loop.filterCode = MSGF_MOVE;
    loop.ended = [&done] { return done; };
    loop.preDispatch = [&](MSG& msg) {
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            if (byMouse) {
                POINT p;
                GetCursorPos(&p);
                // Counted from the start each time, not from the last step, so clamping adds up no
                // error. A window at 100 taken at 150 lies at 120 when the pointer is at 170.
                place(start.left + p.x - anchor.x, start.top + p.y - anchor.y);
            }
            return true;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            if (byMouse) done = true;
            return true;
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
            if (!byMouse) done = true;
            return true;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_LEFT:
                place(x - 8, y);
                break;
            case VK_RIGHT:
                place(x + 8, y);
                break;
            case VK_UP:
                place(x, y - 8);
                break;
            case VK_DOWN:
                place(x, y + 8);
                break;
            case VK_RETURN:
                done = true;
                break;
            case VK_ESCAPE:
                // Enter keeps the new place; Escape goes back to the starting one before the loop
                // ends.
                place(start.left, start.top);
                done = true;
                break;
            }
            return true;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            return true;
        default:
            return false;
        }
    };
    RunModalLoop(loop);
    if (GetCapture() == hwnd) ReleaseCapture();
}

} // namespace user::nonclient

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    using namespace user::nonclient;
    if (!IsWindow(hwnd)) return 0;
    // Drops the window's own items, so the next call without revert starts from the standard ones
    // under a handle picked anew.
    if (revert) {
        ForgetSystemMenu(hwnd);
        return 0;
    }
    auto& menus = M();
    auto found = menus.ofWindow.find(hwnd);
    // Repeated calls give the same handle, so changes made through it last until a revert.
    if (found != menus.ofWindow.end()) return found->second;
    HMENU handle = menus.freeHandle();
    if (!handle) return 0;
    menus.items[handle] = StandardItems();
    menus.ofWindow[hwnd] = handle;
    return handle;
}

// Returns the item's previous grey and disabled bits, or -1 for an unknown menu or item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    using namespace user::nonclient;
    auto found = M().items.find(menu);
    if (found == M().items.end()) return -1;
    auto& items = found->second;
    MenuItem* target = nullptr;
    // A position counts separators too. By command they are skipped, so command 0 finds nothing.
    if (flags & MF_BYPOSITION) {
        if (item < items.size()) target = &items[item];
    } else {
        for (MenuItem& candidate : items)
            if (candidate.command && candidate.command == item) target = &candidate;
    }
    if (!target) return -1;
    UINT previous = target->flags & (MF_GRAYED | MF_DISABLED);
    // Only these two bits are kept, so MF_BYPOSITION is not stored; MF_ENABLED is 0 and clears
    // both.
    target->flags = flags & (MF_GRAYED | MF_DISABLED);
    if (openMenu && openMenu->popup) InvalidateRect(openMenu->popup, nullptr, FALSE);
    return BOOL(previous);
}
