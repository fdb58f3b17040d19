// Conversion between the platform's 8-bit texts (Windows-1252) and UTF-8, the
// encoding of SDL's text input and window titles.
#pragma once

#include <string>

namespace backend::sdl {

// Characters that Windows-1252 cannot hold are dropped, and so are bytes that do
// not form valid UTF-8.
std::string Utf8ToAnsi(const std::string& utf8);

// The five bytes that Windows-1252 leaves undefined become the C1 control characters
// of the same value, as the platform's own code-page conversion does.
std::string AnsiToUtf8(const std::string& ansi);

} // namespace backend::sdl
