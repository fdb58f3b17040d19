/*
 * Turns the file name a program passes into a folder and an entry in it, and finds or creates the
 * settings directory from the environment. ResolveSettingsFile chains the steps: ParseSettingsName
 * splits the name, falling back on SettingsDirectory for a plain one, and MatchEntry then picks
 * the spelling present on disk. Nothing is cached, so a changed environment variable takes effect
 * on the next call.
 */
#include "kernel/settings_directory.h"

#include "kernel/ansi_case.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeDirectory() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

} // namespace

std::string SettingsDirectory() {
    std::string windir = Environment("ZANDORINE_WINDIR");
    if (!windir.empty()) return windir;
    std::string config = Environment("XDG_CONFIG_HOME");
    // A relative value is skipped, not an error: with "conf" the search goes on to the home
    // directory.
    if (!config.empty() && config.front() == '/') return config + "/zandorine";
    std::string home = HomeDirectory();
    if (home.empty()) return {};
    return home + "/.config/zandorine";
}

bool EnsureSettingsDirectory() {
    std::string directory = SettingsDirectory();
    if (directory.empty()) {
        errno = ENOENT;
        return false;
    }
    // Create each missing component; existing ones are left as they are.
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        // For "/a/b" the rounds make "/a", then "/a/b": the last find gives npos, and substr(0,
        // npos) is the whole path.
        std::string part = directory.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    // mkdir also reports EEXIST for a plain file of that name, so the type is checked here.
    if (stat(directory.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) errno = ENOTDIR;
    return S_ISDIR(info.st_mode);
}

bool IsPlainSettingsName(const char* name) {
    if (!name) return false;
    std::string_view text = name;
    return !text.empty() && text != "." && text != ".." &&
           text.find_first_of("/\\") == std::string_view::npos;
}

std::optional<SettingsName> ParseSettingsName(const char* name) {
    if (!name || !*name) return std::nullopt;
    std::string text = name;
    if (text.front() == '/') {
        size_t slash = text.rfind('/');
        std::string base = text.substr(slash + 1);
        if (base.empty() || base == "." || base == "..") return std::nullopt;
        // For "/control.ini" the part before the slash is empty, so the root is named explicitly.
        return SettingsName{slash == 0 ? "/" : text.substr(0, slash), base};
    }
    if (!IsPlainSettingsName(name)) return std::nullopt;
    std::string directory = SettingsDirectory();
    if (directory.empty()) return std::nullopt;
    return SettingsName{directory, text};
}

std::string MatchEntry(int folder, const std::string& name) {
    // closedir closes the descriptor given to fdopendir; the duplicate keeps the caller's `folder`
    // open.
    int listing = dup(folder);
    if (listing < 0) return name;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return name;
    }
    rewinddir(dir); // the duplicate shares its position with `folder`
    std::optional<std::string> first;
    while (const dirent* entry = readdir(dir)) {
        std::string_view entryName = entry->d_name;
        // readdir gives no fixed order, so the smallest match is kept over the whole listing.
        if (ansi::EqualNoCase(entryName, name) && (!first || entryName < *first))
            first = std::string(entryName);
    }
    closedir(dir);
    return first ? *first : name;
}

std::optional<std::string> ResolveSettingsFile(const char* name) {
    std::optional<SettingsName> parsed = ParseSettingsName(name);
    if (!parsed) return std::nullopt;
    std::string entry = parsed->name;
    // A folder that cannot be opened is no failure here: the path is built with the name as given.
    int folder = ::open(parsed->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        entry = MatchEntry(folder, parsed->name);
        ::close(folder);
    }
    // The root is dropped before joining, which gives "/x" and not "//x".
    return (parsed->folder == "/" ? "" : parsed->folder) + "/" + entry;
}

} // namespace kernel
