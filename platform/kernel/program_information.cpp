/*
 * Builds the help and version texts and returns them, leaving the printing to the caller. The help
 * is put together on each call, because it names the settings folder that SettingsDirectory
 * reports at that moment.
 */
#include "kernel/program_information.h"

#include "kernel/settings_directory.h"

#ifndef ZANDORINE_VERSION
// Must be a quoted string, as it is joined to the literals around it when compiled.
#define ZANDORINE_VERSION "unknown"
#endif
#ifndef ZANDORINE_HACK_PATH
// Stands at the start of a help line, before the 16 characters of " once installed."; a path over
// 64 characters takes that line past 80.
#define ZANDORINE_HACK_PATH "libexec/xscreensaver/zandorine"
#endif

namespace kernel {
namespace {

std::string Usage(const std::string& program) {
    std::string settings = SettingsDirectory();
    // The explanation takes the folder's place inside "(here: ...)", so the help still works
    // without a settings folder.
    if (settings.empty()) settings = "none found: neither ZANDORINE_WINDIR nor HOME is set";
    return "usage: " + program + " /s | /c | [TEXT]\n" + "       " + program +
           " --help | --version\n" +
           "The Zandorine screen saver, in the manner of Windows 3.1.\n"
           "\n"
           "  /s, -s, s    the saver: the polygons cover the screen until a key, a mouse\n"
           "               button or a move of the mouse (with Password Protected on, the\n"
           "               password first)\n"
           "  /c, -c, c    the setup dialog\n"
           "  TEXT         any other text, or none: the setup dialog too (the word is\n"
           "               compared whole: \"/s \" and \"/s:1234\" open the dialog)\n"
           "\n"
           "Settings: control.ini in $ZANDORINE_WINDIR when set, else in\n"
           "$XDG_CONFIG_HOME/zandorine, else in ~/.config/zandorine\n"
           "(here: " +
           settings +
           ").\n"
           "\n"
           "Environment:\n"
           "  ZANDORINE_WINDIR    the settings folder\n"
           "  ZANDORINE_HELPDIR   another folder to look for help files in\n"
           "  ZANDORINE_SCALE     2: dialogs at twice their size; 1: at their size\n"
           "                      (unset: twice when Xft.dpi is 144 or more)\n"
           "  ZANDORINE_LOCK_DIR  the folder of the one-saver-per-display lock\n"
           "  ZANDORINE_BACKEND   sdl (real windows, the default) or headless (tests)\n"
           "\n"
           "The hack for XScreenSaver and xsecurelock is not on the search path: it "
           "is\n" ZANDORINE_HACK_PATH " once installed.\n";
}

} // namespace

std::optional<std::string> ProgramInformation(const std::vector<std::string>& arguments,
                                              const std::string& program) {
    // Tested before the first argument is read, since the list may be empty. It also turns away
    // "--help /s".
    if (arguments.size() != 1) return std::nullopt;
    if (arguments[0] == "--help") return Usage(program);
    if (arguments[0] == "--version") return program + " (Zandorine) " ZANDORINE_VERSION "\n";
    return std::nullopt;
}

} // namespace kernel
