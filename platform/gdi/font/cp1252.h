// Windows-1252 to Unicode, for the font renderer.
#pragma once

#include <cstdint>

namespace gdi {

// The Unicode code point of a Windows-1252 byte; 0 for the five bytes the code page
// leaves undefined.
char32_t UnicodeFromAnsi(uint8_t byte);

} // namespace gdi
