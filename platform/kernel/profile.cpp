// The settings-file operations of win16.h over real files.
//
// A read takes the file's text from the cache of files last read while the file and its
// folder are unchanged, and reads it whole again when anything changed; each write
// replaces the file atomically. So several programs may share a file without a cache
// going stale.
#include "win16.h"

#include "kernel/ansi_case.h"
#include "kernel/profile_cache.h"
#include "kernel/profile_text.h"
#include "kernel/settings_directory.h"
#include "kernel/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Copies as much of the text as fits, NUL-terminated; the count copied.
int CopyCut(std::string_view text, LPSTR buffer, int bufferSize) {
    size_t room = static_cast<size_t>(bufferSize) - 1;
    size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// Copies names, each NUL-terminated, and one more NUL after the last. When they
// do not fit, the list is cut and still ends with two NULs; the count is then
// bufferSize - 2, as the platform reports a cut list.
int CopyList(const std::vector<std::string_view>& names, LPSTR buffer, int bufferSize) {
    if (bufferSize < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t room = static_cast<size_t>(bufferSize) - 1; // keeps the final NUL
    size_t used = 0;
    for (std::string_view name : names) {
        if (used + name.size() + 1 > room) {
            size_t part = room - 1 - used;
            std::memcpy(buffer + used, name.data(), part);
            used += part;
            buffer[used] = '\0';
            buffer[used + 1] = '\0';
            return bufferSize - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    return static_cast<int>(used);
}

// Why the last write of this thread failed; empty after a write that succeeded.
thread_local kernel::FileFailure LastWriteFailure;

// A file that is there but cannot be read reads as defaults, which the user would not
// otherwise notice; it is told once per file and process on stderr.
void ReportUnreadable(const kernel::FileFailure& failure) {
    static std::mutex guard;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(guard);
    if (!reported.insert(failure.path).second) return;
    std::fprintf(stderr, "zandorine: could not read the settings file %s: %s\n",
                 failure.path.c_str(), failure.reason.c_str());
}

// The file's text, or nothing when the file is missing, unreadable or its name
// denotes no settings file.
std::shared_ptr<const kernel::ProfileText> ReadProfile(LPCSTR file) {
    std::optional<kernel::SettingsName> name = kernel::ParseSettingsName(file);
    if (!name) return nullptr;
    kernel::ReadStatus status = kernel::ReadStatus::Missing;
    kernel::FileFailure failure;
    std::shared_ptr<const kernel::ProfileText> text =
        kernel::ReadCachedSettingsFile(name->folder, name->name, status, failure);
    if (status == kernel::ReadStatus::Failed) ReportUnreadable(failure);
    return text;
}

// The decimal number at the start of the value (blanks before it are already
// gone), 0 when there is none. Digits beyond 16 bits wrap: the platform keeps
// the low 16 bits of the number.
UINT LeadingNumber(std::string_view value) {
    uint32_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<UINT>(number & 0xFFFF);
}

UINT ReadInt(LPCSTR section, LPCSTR key, UINT fallback, LPCSTR file) {
    std::shared_ptr<const kernel::ProfileText> profile = ReadProfile(file);
    if (!profile) return fallback;
    std::optional<std::string_view> value = profile->Value(section, key);
    return value ? LeadingNumber(*value) : fallback;
}

int ReadString(LPCSTR section, LPCSTR key, std::string_view fallback, LPSTR buffer, int bufferSize,
               LPCSTR file) {
    std::shared_ptr<const kernel::ProfileText> profile = ReadProfile(file);
    if (!profile) return CopyCut(fallback, buffer, bufferSize);
    // A null section lists the sections, a null key the keys of the section.
    if (!section) return CopyList(profile->SectionNames(), buffer, bufferSize);
    if (!key) {
        if (!profile->HasSection(section)) return CopyCut(fallback, buffer, bufferSize);
        return CopyList(profile->KeyNames(section), buffer, bufferSize);
    }
    std::optional<std::string_view> value = profile->Value(section, key);
    return CopyCut(value ? *value : fallback, buffer, bufferSize);
}

// The desktop's screen-saver password, [ScreenSaver] Password: the settings file that
// holds it is kept readable and writable by its owner alone, scrambled as the value is.
bool IsSecret(LPCSTR section, LPCSTR key, LPCSTR text) {
    return key && text && *text && kernel::ansi::EqualNoCase(section, "ScreenSaver") &&
           kernel::ansi::EqualNoCase(key, "Password");
}

// Writes with a record of the failure in `failure`.
BOOL Write(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file, kernel::FileFailure& failure) {
    std::optional<kernel::SettingsName> name = kernel::ParseSettingsName(file);
    if (!name) {
        failure = {file ? file : "", "not a file name of the settings folder"};
        return FALSE;
    }
    if (kernel::IsPlainSettingsName(file) && !kernel::EnsureSettingsDirectory()) {
        failure = {kernel::SettingsDirectory(), std::strerror(errno), errno};
        return FALSE;
    }
    auto edit = [&](std::string& bytes, bool exists) {
        // A null key deletes the whole section, a null text the key; neither makes a file.
        if (!exists && (!key || !text)) return false;
        kernel::ProfileText profile(bytes);
        if (!key)
            profile.DeleteSection(section);
        else if (!text)
            profile.DeleteKey(section, key);
        else
            profile.SetValue(section, key, text);
        // An unchanged file is left alone.
        if (exists && profile.Bytes() == bytes) return false;
        bytes = profile.Bytes();
        return true;
    };
    const bool written = kernel::EditSettingsFile(name->folder, name->name, edit,
                                                  IsSecret(section, key, text), failure);
    kernel::ForgetCachedSettingsFiles();
    return written ? TRUE : FALSE;
}

} // namespace

// No exception leaves these operations: a file too large for memory reads as
// a missing one and cannot be written.
extern "C" {

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    UINT fallback = static_cast<UINT>(defaultValue);
    if (!section || !key) return fallback;
    try {
        return ReadInt(section, key, fallback, file);
    } catch (...) {
        return fallback;
    }
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                            int bufferSize, LPCSTR file) {
    if (!buffer || bufferSize <= 0) return 0;
    std::string_view fallback = defaultText ? defaultText : "";
    try {
        return ReadString(section, key, fallback, buffer, bufferSize, file);
    } catch (...) {
        return CopyCut(fallback, buffer, bufferSize);
    }
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file) {
    kernel::FileFailure failure;
    BOOL written = FALSE;
    if (!section) {
        failure = {file ? file : "", "no section named"};
    } else {
        try {
            written = Write(section, key, text, file, failure);
        } catch (...) {
            failure.reason = "not enough memory";
        }
    }
    if (written)
        failure = {};
    else if (failure.reason.empty())
        failure.reason = "unknown error";
    LastWriteFailure = std::move(failure);
    return written;
}

BOOL GetProfileWriteError(LPSTR path, int pathSize, LPSTR reason, int reasonSize) {
    if (path && pathSize > 0) CopyCut(LastWriteFailure.path, path, pathSize);
    if (reason && reasonSize > 0) CopyCut(LastWriteFailure.reason, reason, reasonSize);
    return LastWriteFailure.reason.empty() ? FALSE : TRUE;
}

} // extern "C"
