/*
 * Turns a symbolic name from a resource script into its 32-bit Win32 number, so common styles and
 * command ids work without a header. The whole vocabulary sits in one constant table inside the
 * single lookup function. A lookup changes nothing the caller can see, and an unknown name comes
 * back as an empty result rather than an error, which leaves the reaction to the caller.
 */
#include "symbols.h"

#include <map>

namespace rc {

// The optional keeps "unknown" apart from a real zero: WS_OVERLAPPED, ES_LEFT and SS_LEFT are all
// 0, so callers must test for presence, not for a nonzero value.
std::optional<uint32_t> BuiltInConstant(const std::string& name) {
    // Built once, on the first call, then shared by later calls. Keys must be unique, since a map
    // keeps one entry per key and drops a repeat silently. Values may repeat: WS_GROUP and
    // WS_MINIMIZEBOX are both 0x00020000, so a number can't be mapped back to one name. Some
    // entries are combinations: LBS_STANDARD, 0xA00003, is WS_BORDER | WS_VSCROLL | LBS_SORT |
    // LBS_NOTIFY. Low button values are kinds, not flags: BS_DEFPUSHBUTTON | BS_CHECKBOX gives 3,
    // which is BS_AUTOCHECKBOX.
    static const std::map<std::string, uint32_t> table = {
        // window styles
        {"WS_OVERLAPPED", 0x00000000u},
        {"WS_POPUP", 0x80000000u},
        {"WS_CHILD", 0x40000000u},
        {"WS_MINIMIZE", 0x20000000u},
        {"WS_VISIBLE", 0x10000000u},
        {"WS_DISABLED", 0x08000000u},
        {"WS_CLIPSIBLINGS", 0x04000000u},
        {"WS_CLIPCHILDREN", 0x02000000u},
        {"WS_MAXIMIZE", 0x01000000u},
        {"WS_CAPTION", 0x00C00000u},
        {"WS_BORDER", 0x00800000u},
        {"WS_DLGFRAME", 0x00400000u},
        {"WS_VSCROLL", 0x00200000u},
        {"WS_HSCROLL", 0x00100000u},
        {"WS_SYSMENU", 0x00080000u},
        {"WS_THICKFRAME", 0x00040000u},
        {"WS_GROUP", 0x00020000u},
        {"WS_TABSTOP", 0x00010000u},
        {"WS_MINIMIZEBOX", 0x00020000u},
        {"WS_MAXIMIZEBOX", 0x00010000u},
        {"WS_EX_DLGMODALFRAME", 0x00000001u},
        {"WS_EX_NOPARENTNOTIFY", 0x00000004u},
        {"WS_EX_TOPMOST", 0x00000008u},
        {"WS_EX_ACCEPTFILES", 0x00000010u},
        {"WS_EX_TRANSPARENT", 0x00000020u},
        // dialog styles
        {"DS_ABSALIGN", 0x01u},
        {"DS_SYSMODAL", 0x02u},
        {"DS_LOCALEDIT", 0x20u},
        {"DS_SETFONT", 0x40u},
        {"DS_MODALFRAME", 0x80u},
        {"DS_NOIDLEMSG", 0x100u},
        // buttons
        {"BS_PUSHBUTTON", 0x00u},
        {"BS_DEFPUSHBUTTON", 0x01u},
        {"BS_CHECKBOX", 0x02u},
        {"BS_AUTOCHECKBOX", 0x03u},
        {"BS_RADIOBUTTON", 0x04u},
        {"BS_3STATE", 0x05u},
        {"BS_AUTO3STATE", 0x06u},
        {"BS_GROUPBOX", 0x07u},
        {"BS_USERBUTTON", 0x08u},
        {"BS_AUTORADIOBUTTON", 0x09u},
        {"BS_OWNERDRAW", 0x0Bu},
        {"BS_LEFTTEXT", 0x20u},
        // edit controls
        {"ES_LEFT", 0x0000u},
        {"ES_CENTER", 0x0001u},
        {"ES_RIGHT", 0x0002u},
        {"ES_MULTILINE", 0x0004u},
        {"ES_UPPERCASE", 0x0008u},
        {"ES_LOWERCASE", 0x0010u},
        {"ES_PASSWORD", 0x0020u},
        {"ES_AUTOVSCROLL", 0x0040u},
        {"ES_AUTOHSCROLL", 0x0080u},
        {"ES_NOHIDESEL", 0x0100u},
        {"ES_OEMCONVERT", 0x0400u},
        {"ES_READONLY", 0x0800u},
        // static controls
        {"SS_LEFT", 0x00u},
        {"SS_CENTER", 0x01u},
        {"SS_RIGHT", 0x02u},
        {"SS_ICON", 0x03u},
        {"SS_BLACKRECT", 0x04u},
        {"SS_GRAYRECT", 0x05u},
        {"SS_WHITERECT", 0x06u},
        {"SS_BLACKFRAME", 0x07u},
        {"SS_GRAYFRAME", 0x08u},
        {"SS_WHITEFRAME", 0x09u},
        {"SS_SIMPLE", 0x0Bu},
        {"SS_LEFTNOWORDWRAP", 0x0Cu},
        {"SS_NOPREFIX", 0x80u},
        // scroll bars
        {"SBS_HORZ", 0x0000u},
        {"SBS_VERT", 0x0001u},
        {"SBS_TOPALIGN", 0x0002u},
        {"SBS_LEFTALIGN", 0x0002u},
        {"SBS_BOTTOMALIGN", 0x0004u},
        {"SBS_RIGHTALIGN", 0x0004u},
        {"SBS_SIZEBOX", 0x0008u},
        // combo boxes
        {"CBS_SIMPLE", 0x0001u},
        {"CBS_DROPDOWN", 0x0002u},
        {"CBS_DROPDOWNLIST", 0x0003u},
        {"CBS_OWNERDRAWFIXED", 0x0010u},
        {"CBS_OWNERDRAWVARIABLE", 0x0020u},
        {"CBS_AUTOHSCROLL", 0x0040u},
        {"CBS_OEMCONVERT", 0x0080u},
        {"CBS_SORT", 0x0100u},
        {"CBS_HASSTRINGS", 0x0200u},
        {"CBS_NOINTEGRALHEIGHT", 0x0400u},
        // list boxes
        {"LBS_NOTIFY", 0x0001u},
        {"LBS_SORT", 0x0002u},
        {"LBS_NOREDRAW", 0x0004u},
        {"LBS_MULTIPLESEL", 0x0008u},
        {"LBS_HASSTRINGS", 0x0040u},
        {"LBS_STANDARD", 0xA00003u},
        // command ids
        {"IDOK", 1},
        {"IDCANCEL", 2},
        {"IDABORT", 3},
        {"IDRETRY", 4},
        {"IDIGNORE", 5},
        {"IDYES", 6},
        {"IDNO", 7},
        {"IDC_STATIC", 0xFFFFu},
    };
    // The match is exact and case-sensitive: "IDOK" yields 1, while "idok" finds nothing.
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    // Returned by value and unsigned, so IDC_STATIC arrives as 65535, which equals -1 only once
    // cut to 16 bits.
    return it->second;
}

} // namespace rc
