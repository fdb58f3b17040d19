// The command line of zandrin-preview.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace preview {

struct Options {
    std::string settingsFile; // empty: the platform's settings directory
    int width = 640;
    int height = 480;
    std::optional<uint32_t> seed; // none: seeded from the time, as the saver is
    long ticks = 100;
    bool trace = false;
    std::string pngFile; // empty: no PNG
    bool help = false;   // --help: print the usage and the options, and end
};

extern const char* const Usage;
extern const char* const Help; // the options, one a line, after the usage

// The options, or nothing when an option is unknown, lacks its value or has a bad one;
// `error` then says which option and why, in one line.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

} // namespace preview
