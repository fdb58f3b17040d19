#include "guard/lock_start.h"

#include "guard/xwayland_refusal.h"
#include "kernel/lock_snapshot.h"
#include "resources/resource.h"
#include "win16.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace guard {
namespace {

// The settings that the lock decides at its start, and that no later change of the file
// touches: each by its section and key (string resources, or a name of its own).
struct LockSetting {
    UINT sectionId;
    UINT keyId;
    const char* keyName; // when the key has no string resource
};
constexpr LockSetting kLockSettings[] = {
    {IDS_SECTION_NAME, IDS_PWPROTECTED_KEY, nullptr},  // the protection switch
    {IDS_PASSWORD_SECTION, IDS_PASSWORD_KEY, nullptr}, // the stored password
    {IDS_SECTION_NAME, 0, "UseLoginPassword"},         // the login password unlocks instead
};

std::string ResourceText(UINT id) {
    char text[256];
    const int length = LoadString(kernel::ModuleInstance(), id, text, sizeof text);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

bool IsSaverWord(const char* word) {
    return lstrcmpi(word, "/s") == 0 || lstrcmpi(word, "-s") == 0 || lstrcmpi(word, "s") == 0;
}

// The value as the file has it, or nothing when the key is missing: a missing key reads as
// either default, a present one as its own value.
std::optional<std::string> RawValue(const std::string& file, const std::string& section,
                                    const std::string& key) {
    char first[256];
    char second[256];
    GetPrivateProfileString(section.c_str(), key.c_str(), "\x01", first, sizeof first,
                            file.c_str());
    GetPrivateProfileString(section.c_str(), key.c_str(), "\x02", second, sizeof second,
                            file.c_str());
    std::optional<std::string> value;
    if (std::strcmp(first, "\x01") != 0 || std::strcmp(second, "\x02") != 0) value = first;
    for (char* buffer : {first, second}) {
        volatile char* bytes = buffer;
        for (size_t i = 0; i < sizeof first; ++i)
            bytes[i] = 0;
    }
    return value;
}

std::vector<kernel::PinnedSetting> ReadLockSettings(const std::string& file) {
    std::vector<kernel::PinnedSetting> settings;
    for (const LockSetting& lock : kLockSettings) {
        kernel::PinnedSetting setting;
        setting.file = file;
        setting.section = ResourceText(lock.sectionId);
        setting.key = lock.keyName ? std::string(lock.keyName) : ResourceText(lock.keyId);
        setting.value = RawValue(file, setting.section, setting.key);
        settings.push_back(std::move(setting));
    }
    return settings;
}

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

[[noreturn]] void Refuse(const char* why) {
    std::fprintf(stderr, "zandorine: %s\n", why);
    std::exit(1);
}

} // namespace

std::string RunningProgram() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string HelperProgram(const char* name) {
    const std::string program = RunningProgram();
    if (program.empty()) return {};
    const std::string folder = Folder(program);
    for (const std::string& candidate :
         {folder + "/" + name, std::string(ZANDORINE_LIBEXEC_DIR "/") + name,
          folder + "/../libexec/zandorine/" + name})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return {};
}

kernel::InstanceRole StartLock(int argc, char** argv, const std::string& saverProgram) {
    if (kernel::AdoptGuard()) return kernel::InstanceRole::GuardedSaver;
    if (argc != 2 || !IsSaverWord(argv[1])) return kernel::InstanceRole::Any;
    // The headless backend has no screen to lock.
    const char* backend = std::getenv("ZANDORINE_BACKEND");
    const bool named = backend && *backend;
    bool wayland = named && std::strcmp(backend, "wayland") == 0;
    if (named && !wayland && std::strcmp(backend, "sdl") != 0 && std::strcmp(backend, "x11") != 0)
        return kernel::InstanceRole::Saver;

    const std::string file = ResourceText(IDS_SETTINGS_FILE);
    const std::string section = ResourceText(IDS_SECTION_NAME);
    if (GetPrivateProfileInt(section.c_str(), ResourceText(IDS_PWPROTECTED_KEY).c_str(), 0,
                             file.c_str()) == 0)
        return kernel::InstanceRole::Saver;

    if (!wayland && WaylandSessionSeenThroughX()) {
        // There the lock is the native Wayland one or none: X11 grabs would not keep the
        // compositor's other clients from the keyboard. Named x11 (or sdl) on purpose, or
        // without a Wayland display to reach, it refuses.
        const char* display = std::getenv("WAYLAND_DISPLAY");
        if (named || !display || !*display)
            Refuse("this is a Wayland session: a program of X11 cannot lock its screen, so "
                   "the password-protected saver does not start");
        setenv("ZANDORINE_BACKEND", "wayland", 1);
        wayland = true;
    }
    // On Wayland the guard says itself, before anything shows, when the compositor offers
    // no lock (one line, and 1).
    const char* display = std::getenv("DISPLAY");
    if (!wayland && (!display || !*display))
        return kernel::InstanceRole::Saver; // the platform says so

    const char* guardName = wayland ? "zandrin-wlguard" : "zandrin-guard";
    const std::string guardProgram = HelperProgram(guardName);
    if (saverProgram.empty() || guardProgram.empty()) {
        const std::string why = std::string("the guard program ") + guardName +
                                " is not installed beside zandrin: the password-protected "
                                "saver does not start without it";
        Refuse(why.c_str());
    }
    if (!kernel::ClaimSaverInstance("no saver started")) std::exit(0);

    const bool black = GetPrivateProfileInt(section.c_str(), "ClearScreen", 0, file.c_str()) != 0;
    std::vector<kernel::PinnedSetting> settings = ReadLockSettings(file);
    std::string snapshot = kernel::SerializeLockSnapshot(settings);
    for (kernel::PinnedSetting& setting : settings)
        if (setting.value) kernel::WipeString(*setting.value);
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) Refuse("cannot hand the lock to its guard");
    // Far smaller than a pipe holds: the guard reads it once it runs.
    const bool written =
        write(pipe[1], snapshot.data(), snapshot.size()) == static_cast<ssize_t>(snapshot.size());
    kernel::WipeString(snapshot);
    close(pipe[1]);
    if (!written) Refuse("cannot hand the lock to its guard");
    fcntl(pipe[0], F_SETFD, 0);
    const std::string fd = std::to_string(pipe[0]);
    const char* const arguments[] = {
        guardName, black ? "black" : "clear", fd.c_str(), saverProgram.c_str(), argv[0], argv[1],
        nullptr};
    execv(guardProgram.c_str(), const_cast<char* const*>(arguments));
    std::fprintf(stderr, "zandorine: cannot start the guard %s: %s\n", guardProgram.c_str(),
                 std::strerror(errno));
    std::exit(1);
}

} // namespace guard
