// The command line of a program that draws for a screen-saver host (the XScreenSaver-style
// hack): which window to draw into.
//
//   -window           a window of its own, resizable, for a try-out
//   -root             the root window, or the window in $XSCREENSAVER_WINDOW when set
//   -window-id ID     the window ID (decimal, or hexadecimal after 0x)
//   --help            the options
//
// Every option may be written with one dash or two. -window-id wins over -root; -window
// goes with neither. With no window option the program
// draws into $XSCREENSAVER_WINDOW when set (as XScreenSaver and xsecurelock start it),
// else into a try-out window.
#pragma once

#include "backend/backend.h"

#include <optional>
#include <string>
#include <vector>

namespace kernel {

struct HostedArguments {
    bool help = false;
    backend::DisplayTarget target;
};

struct HostedArgumentsError {
    std::string message; // one line, without the usage
};

// The arguments (argv[1] on) and the value of XSCREENSAVER_WINDOW (null when unset). On an
// error `error` says what is wrong and the result is empty.
std::optional<HostedArguments> ParseHostedArguments(const std::vector<std::string>& arguments,
                                                    const char* hostWindow,
                                                    HostedArgumentsError& error);

// "usage: NAME [-window | -root | -window-id ID | -root -window-id ID] [--help]"
std::string HostedUsage(const std::string& program);

// The usage and one line per option, for --help.
std::string HostedHelp(const std::string& program);

} // namespace kernel
