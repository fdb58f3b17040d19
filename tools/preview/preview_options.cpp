#include "preview_options.h"

#include <charconv>

namespace preview {

const char* const Usage = "usage: zandrin-preview [--settings FILE] [--size WxH] [--seed N] "
                          "[--ticks N] [--trace] [--png FILE]";

namespace {

template <typename Number> bool ParseNumber(const std::string& text, Number& out) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "WxH" with both between 1 and 32767, the range of the platform's 16-bit coordinates.
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    if (!ParseNumber(text.substr(0, x), width) || !ParseNumber(text.substr(x + 1), height))
        return false;
    return width >= 1 && height >= 1 && width <= 32767 && height <= 32767;
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--trace") {
            options.trace = true;
            continue;
        }
        if (i + 1 >= arguments.size()) return std::nullopt;
        const std::string& value = arguments[++i];
        if (option == "--settings") {
            options.settingsFile = value;
        } else if (option == "--png") {
            options.pngFile = value;
        } else if (option == "--size") {
            if (!ParseSize(value, options.width, options.height)) return std::nullopt;
        } else if (option == "--seed") {
            uint32_t seed;
            if (!ParseNumber(value, seed)) return std::nullopt;
            options.seed = seed;
        } else if (option == "--ticks") {
            if (!ParseNumber(value, options.ticks) || options.ticks < 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (value.empty()) return std::nullopt;
    }
    return options;
}

} // namespace preview
