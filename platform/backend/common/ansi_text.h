// Conversion between the platform's 8-bit texts (Windows-1252) and UTF-8, the
// encoding of SDL's text input and window titles.
#pragma once

#include <cstddef>
#include <string>

namespace backend::sdl {

// Characters that Windows-1252 cannot hold are dropped, and so are bytes that do
// not form valid UTF-8.
std::string Utf8ToAnsi(const std::string& utf8);

// The five bytes that Windows-1252 leaves undefined become the C1 control characters
// of the same value, as the platform's own code-page conversion does.
std::string AnsiToUtf8(const std::string& ansi);

// The same into a buffer of the caller's, NUL-terminated, for texts that must leave no copy
// on the heap (a password). Gives false, with as much as fits written, when the whole
// text does not fit in `size` bytes with its NUL.
bool AnsiToUtf8(const char* ansi, char* out, size_t size);

} // namespace backend::sdl
