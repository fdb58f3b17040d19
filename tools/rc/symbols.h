// The names the resource compiler knows without any header: window, dialog and
// control styles, and the standard dialog command ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rc {

std::optional<uint32_t> BuiltInConstant(const std::string& name);

// Style bits every dialog control has, and those of a dialog without STYLE.
constexpr uint32_t ChildVisible = 0x40000000u | 0x10000000u; // WS_CHILD | WS_VISIBLE
constexpr uint32_t DefaultDialogStyle =
    0x80000000u | 0x00800000u | 0x00080000u;   // POPUP BORDER SYSMENU
constexpr uint32_t CaptionStyle = 0x00C00000u; // WS_CAPTION
constexpr uint32_t SetFontStyle = 0x40u;       // DS_SETFONT

} // namespace rc
