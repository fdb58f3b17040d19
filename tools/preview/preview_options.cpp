/*
 * Turns the command line into an Options value and holds the usage and help texts. ParseOptions
 * walks the arguments once from left to right: flags stand alone, the other options consume the
 * next argument, and the first mistake ends the parse with a message in `error` and no Options.
 * When an option is repeated, the later value wins.
 */
#include "preview_options.h"

#include <charconv>

namespace preview {

const char* const Usage = "usage: zandrin-preview [--settings FILE] [--size WxH] [--seed N] "
                          "[--ticks N] [--trace] [--png FILE] [--help]";

// The defaults named here are plain text, so they have to be kept in step with the values an
// Options starts with.
const char* const Help =
    "Runs the saver's animation without a display and tells what it does.\n"
    "\n"
    "  --settings FILE  the settings file to read (default: the settings folder's control.ini)\n"
    "  --size WxH       the screen size in pixels (default 640x480)\n"
    "  --seed N         seed the random numbers with N (default: the time, as the saver does)\n"
    "  --ticks N        run N ticks of 25 ms (default 100)\n"
    "  --trace          print every start, draw, erase and bounce, one a line\n"
    "  --png FILE       write the last frame to FILE\n"
    "  --help           show this and end\n";

namespace {

// from_chars takes no leading space or plus sign and reports a value too large for Number as an
// error. Comparing `end` with the end of the text also refuses trailing characters, as in "100x".
template <typename Number> bool ParseNumber(const std::string& text, Number& out) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "WxH" with both between 1 and 32767, the range of the platform's 16-bit coordinates.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "640x480" gives 640 and 480, while "1x2x3" leaves "2x3", which
    // ParseNumber refuses.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    if (!ParseNumber(text.substr(0, x), width) || !ParseNumber(text.substr(x + 1), height))
        return false;
    return width >= 1 && height >= 1 && width <= 32767 && height <= 32767;
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            // Parsing goes on after --help, so a mistake in a later argument is still reported.
            options.help = true;
            continue;
        }
        if (option == "--trace") {
            options.trace = true;
            continue;
        }
        // Unknown names are refused before a value is looked for, so one at the end is not
        // reported as needing a value.
        if (option != "--settings" && option != "--png" && option != "--size" &&
            option != "--seed" && option != "--ticks") {
            error = option.rfind("-", 0) == 0 ? "unknown option " + option
                                              : "unexpected argument \"" + option + "\"";
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like: "--png --trace" names a file
        // "--trace".
        const std::string& value = arguments[++i];
        const std::string quoted = "\"" + value + "\"";
        if (option == "--settings" || option == "--png") {
            if (value.empty()) {
                error = option + " needs a file name";
                return std::nullopt;
            }
            (option == "--settings" ? options.settingsFile : options.pngFile) = value;
        } else if (option == "--size") {
            if (!ParseSize(value, options.width, options.height)) {
                error = "--size " + quoted + " is not WIDTHxHEIGHT with both from 1 to 32767";
                return std::nullopt;
            }
        } else if (option == "--seed") {
            // The 32-bit type sets the upper limit: 4294967296 does not fit, so ParseNumber
            // refuses it.
            uint32_t seed;
            if (!ParseNumber(value, seed)) {
                error = "--seed " + quoted + " is not a number from 0 to 4294967295";
                return std::nullopt;
            }
            options.seed = seed;
        } else {
            if (!ParseNumber(value, options.ticks) || options.ticks < 0) {
                error = "--ticks " + quoted + " is not a number of ticks (0 or more)";
                return std::nullopt;
            }
        }
    }
    return options;
}

} // namespace preview
