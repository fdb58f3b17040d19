// System metrics and colours, as a Windows 3.1 VGA display has them.
#include "backend/backend.h"
#include "user/look/look.h"
#include "win16.h"

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        // The screen size is asked of the backend on every call; the other metrics are constants.
        return backend::current().screenWidth();
    case SM_CYSCREEN:
        return backend::current().screenHeight();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        // Bar thickness, arrow length and thumb length are equal, which makes arrows and thumbs
        // square.
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_PENWINDOWS:
        return 0; // no pen extension
    default:
        return 0;
    }
}

DWORD GetSysColor(int index) {
    // The default colour scheme of Windows 3.1, in the order of the COLOR_ numbers.
    using namespace user::look;
    // The position in the table is the colour index, so entries must not be reordered.
    static const COLORREF colours[] = {
        kScrollbar,       kBackground,     kActiveCaption, kInactiveCaption, kMenu,
        kWindow,          kWindowFrame,    kMenuText,      kWindowText,      kCaptionText,
        kActiveBorder,    kInactiveBorder, kAppWorkspace,  kHighlight,       kHighlightText,
        kButtonFace,      kButtonShadow,   kGrayText,      kButtonText,      kInactiveCaptionText,
        kButtonHighlight,
    };
    // Catches a missing or extra entry at compile time, but not two that are swapped.
    static_assert(sizeof colours / sizeof colours[0] == COLOR_BTNHIGHLIGHT + 1);
    // An index out of range gives 0, which is also black, so callers cannot tell the two apart.
    if (index < 0 || index >= int(sizeof colours / sizeof colours[0])) return 0;
    return colours[index];
}
