// The number in a dialog item's text, as GetDlgItemInt reads it.
#pragma once

#include <optional>
#include <string_view>

namespace user::dialog {

// Blanks around a decimal number are allowed; a minus sign only when `isSigned`.
// Nothing when the text is no such number or the number does not fit 16 bits (0 to
// 65535 unsigned, -32768 to 32767 signed).
std::optional<int> ParseDlgInt(std::string_view text, bool isSigned);

} // namespace user::dialog
