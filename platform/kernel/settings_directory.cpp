#include "kernel/settings_directory.h"

#include "kernel/ansi_case.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The entry of `directory` whose name equals `name` without regard to case:
// the exact spelling when it exists, else the first in byte order.
std::string MatchEntry(const std::string& directory, const std::string& name) {
    DIR* dir = opendir(directory.c_str());
    if (!dir) return name;
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(dir)) {
        std::string_view entryName = entry->d_name;
        if (entryName == name) {
            closedir(dir);
            return name;
        }
        if (ansi::EqualNoCase(entryName, name)) matches.emplace_back(entryName);
    }
    closedir(dir);
    if (matches.empty()) return name;
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

std::string SettingsDirectory() {
    std::string windir = Environment("ZANDORINE_WINDIR");
    if (!windir.empty()) return windir;
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') return config + "/zandorine";
    std::string home = HomeDirectory();
    if (home.empty()) return {};
    return home + "/.config/zandorine";
}

bool EnsureSettingsDirectory() {
    std::string directory = SettingsDirectory();
    if (directory.empty()) return false;
    // Create each missing component; existing ones are left as they are.
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        std::string part = directory.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsPlainSettingsName(const char* name) {
    if (!name) return false;
    std::string_view text = name;
    return !text.empty() && text != "." && text != ".." &&
           text.find_first_of("/\\") == std::string_view::npos;
}

std::optional<std::string> ResolveSettingsFile(const char* name) {
    if (!name || !*name) return std::nullopt;
    std::string text = name;
    if (text.front() == '/') {
        size_t slash = text.rfind('/');
        std::string directory = slash == 0 ? "/" : text.substr(0, slash);
        std::string base = text.substr(slash + 1);
        if (base.empty() || base == "." || base == "..") return std::nullopt;
        return text.substr(0, slash + 1) + MatchEntry(directory, base);
    }
    if (!IsPlainSettingsName(name)) return std::nullopt;
    std::string directory = SettingsDirectory();
    if (directory.empty()) return std::nullopt;
    return directory + "/" + MatchEntry(directory, text);
}

} // namespace kernel
