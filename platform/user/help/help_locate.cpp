#include "user/help/help_locate.h"

#include "kernel/file_descriptor.h"
#include "kernel/settings_directory.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace user::help {

namespace {

namespace fs = std::filesystem;

// The largest help file the viewer takes: the platform's files are a few kilobytes.
constexpr off_t kMaxHelpFileBytes = 4 * 1024 * 1024;

// The help file of that name in the folder, as a regular file of at most the limit.
// It is opened without blocking, so that a FIFO or a device in its place is passed
// over at once instead of stalling the dialog that asked for help.
std::optional<std::string> ReadIn(const std::string& directory, const std::string& name) {
    if (directory.empty()) return std::nullopt;
    kernel::FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return std::nullopt;
    std::string entry = kernel::MatchEntry(folder.get(), name);
    kernel::FileDescriptor file(
        openat(folder.get(), entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxHelpFileBytes)
        return std::nullopt;
    std::string bytes;
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return bytes;
        bytes.append(chunk, static_cast<size_t>(got));
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > static_cast<size_t>(kMaxHelpFileBytes)) return std::nullopt;
    }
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

std::vector<std::string> HelpFolders() {
    std::vector<std::string> places;
    places.push_back(kernel::SettingsDirectory());
    if (const char* dir = std::getenv("ZANDORINE_HELPDIR"); dir && *dir) places.push_back(dir);
    if (fs::path exe = ExecutableDirectory(); !exe.empty()) {
        places.push_back(exe.string());
        places.push_back((exe / "resources").string());
        places.push_back((exe.parent_path() / "resources").string());
        places.push_back((exe.parent_path() / "share" / "zandorine").string());
        places.push_back((exe.parent_path().parent_path() / "share" / "zandorine").string());
    }
#ifdef ZANDORINE_DATA_DIR
    places.push_back(ZANDORINE_DATA_DIR); // where the install put it
#endif
    return places;
}

std::optional<std::string> ReadHelpFile(const std::string& name) {
    if (!IsPlainName(name)) return std::nullopt;
    for (const std::string& place : HelpFolders())
        if (auto text = ReadIn(place, name)) return text;
    return BuiltInHelpFile(name);
}

} // namespace user::help
