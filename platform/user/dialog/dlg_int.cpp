/*
 * Reads a 16-bit decimal number in a single left-to-right scan, and gives no value unless the scan
 * ends exactly at the end of the text.
 */
#include "user/dialog/dlg_int.h"

namespace user::dialog {

std::optional<int> ParseDlgInt(std::string_view text, bool isSigned) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long value = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so `value` cannot overflow however many digits follow: it
        // reaches at most 65535 * 10 + 9 = 655359 before the return.
        if (value > 65535) return std::nullopt;
        ++i;
        ++digits;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (digits == 0 || i != text.size()) return std::nullopt;
    if (negative) value = -value;
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return std::nullopt;
    return int(value);
}

} // namespace user::dialog
