#include "user/help/help_locate.h"

#include "kernel/ansi_case.h"
#include "kernel/settings_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace user::help {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadIn(const fs::path& directory, const std::string& name) {
    std::error_code error;
    if (directory.empty() || !fs::is_directory(directory, error)) return std::nullopt;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        if (!kernel::ansi::EqualNoCase(entry.path().filename().string(), name)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in) continue;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    return std::nullopt;
}

fs::path ExecutableDirectory() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != "..";
}

} // namespace

std::optional<std::string> ReadHelpFile(const std::string& name) {
    if (!IsPlainName(name)) return std::nullopt;
    std::vector<fs::path> places;
    places.push_back(kernel::SettingsDirectory());
    if (const char* dir = std::getenv("ZANDORINE_HELPDIR"); dir && *dir) places.push_back(dir);
    if (fs::path exe = ExecutableDirectory(); !exe.empty()) {
        places.push_back(exe);
        places.push_back(exe / "resources");
        places.push_back(exe / ".." / "resources");
        places.push_back(exe / ".." / "share" / "zandorine");
    }
#ifdef ZANDORINE_DATA_DIR
    places.push_back(ZANDORINE_DATA_DIR); // where the install put it
#endif
    for (const fs::path& place : places)
        if (auto text = ReadIn(place, name)) return text;
    return BuiltInHelpFile(name);
}

} // namespace user::help
