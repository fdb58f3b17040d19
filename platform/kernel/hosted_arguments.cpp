/*
 * Turns a command line and the host's window variable into one drawing target, and builds the
 * usage and help texts. Parsing runs in two stages: a loop over the arguments only records flags
 * and an id, then a fixed chain of tests picks the target, so the order of options does not affect
 * the choice. Nothing here prints or reads the environment; errors go back to the caller as text.
 */
#include "kernel/hosted_arguments.h"

#include <cerrno>
#include <cstdlib>

namespace kernel {

namespace {

// "-x" and "--x" are one option.
std::string Option(const std::string& argument) {
    // The size test leaves a bare "--" as it is, so it ends up as an unknown option. Only one dash
    // is dropped: "--root" becomes "-root", but "---root" becomes "--root" and matches nothing.
    if (argument.size() > 2 && argument[0] == '-' && argument[1] == '-') return argument.substr(1);
    return argument;
}

// A window id: decimal, or hexadecimal after 0x; never 0.
bool ParseWindowId(const std::string& text, unsigned long& id) {
    // strtoul accepts a sign and negates "-5" into a large unsigned value, so signs are refused
    // before it runs.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    // strtoul sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // The end check catches trailing text: "12abc" stops at "a", and "0x" stops at "x" after
    // reading the 0. The upper bound matters where unsigned long has 64 bits, since 0x100000000
    // then converts without an error. `id` is written only on success.
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFul) return false;
    id = value;
    return true;
}

} // namespace

std::optional<HostedArguments> ParseHostedArguments(const std::vector<std::string>& arguments,
                                                    const char* hostWindow,
                                                    HostedArgumentsError& error) {
    using Kind = backend::DisplayTarget::Kind;
    HostedArguments result;
    bool root = false, tryOut = false, byId = false;
    unsigned long id = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string option = Option(arguments[i]);
        if (option == "-help" || option == "-h") {
            result.help = true;
        } else if (option == "-root") {
            root = true;
        } else if (option == "-window") {
            tryOut = true;
        } else if (option == "-window-id") {
            if (i + 1 >= arguments.size()) {
                error.message = arguments[i] + " needs a window id";
                return std::nullopt;
            }
            // The increment consumes the value, so the loop does not read it as an option.
            // Whatever follows is taken as the id: "-window-id -root" fails on "-root".
            if (!ParseWindowId(arguments[++i], id)) {
                error.message = "\"" + arguments[i] + "\" is not a window id";
                return std::nullopt;
            }
            byId = true;
        } else {
            error.message = "unknown option \"" + arguments[i] + "\"";
            return std::nullopt;
        }
    }
    // Returning only after the loop lets an unknown option still fail, while conflicting options
    // and a bad host window are ignored; `target` keeps its default.
    if (result.help) return result;
    // A window id names the window outright, so it wins over -root, as in other hacks
    // (XScreenSaver's settings run a preview as "-root -window-id ID"). A try-out window
    // of our own and a window someone else gives us cannot both be had.
    if (tryOut && (byId || root)) {
        error.message = "-window excludes -root and -window-id";
        return std::nullopt;
    }
    if (byId) {
        result.target = {Kind::ForeignWindow, id};
    } else if (tryOut) {
        result.target = {Kind::TryOutWindow, 0};
    } else if (hostWindow && *hostWindow) {
        // Reached only when neither -window-id nor -window was given, so a malformed variable does
        // no harm beside those options.
        if (!ParseWindowId(hostWindow, id)) {
            error.message =
                std::string("XSCREENSAVER_WINDOW \"") + hostWindow + "\" is not a window id";
            return std::nullopt;
        }
        result.target = {Kind::ForeignWindow, id};
    } else if (root) {
        result.target = {Kind::RootWindow, 0};
    } else {
        result.target = {Kind::TryOutWindow, 0};
    }
    return result;
}

// Ends without a newline, because the caller puts it after the error on the same line; HostedHelp
// adds its own.
std::string HostedUsage(const std::string& program) {
    return "usage: " + program +
           " [-window | -root | -window-id ID | -root -window-id ID] [--help]";
}

std::string HostedHelp(const std::string& program) {
    return HostedUsage(program) +
           "\n"
           "Draws the Zandorine polygon trails, with the settings of the Zandorine screen\n"
           "saver, into a window that a screen-saver host gives it.\n"
           "\n"
           "  -window          draw into a resizable window of its own, for a try-out\n"
           "  -root            draw into the root window (or into $XSCREENSAVER_WINDOW)\n"
           "  -window-id ID    draw into the window ID (decimal, or hexadecimal after 0x);\n"
           "                   with -root too, the window ID\n"
           "  --help           show these options and end\n"
           "\n"
           "With no window option it draws into $XSCREENSAVER_WINDOW when that is set, else\n"
           "into a try-out window. It takes no input and runs until it is sent SIGTERM or\n"
           "its window is destroyed.\n";
}

} // namespace kernel
