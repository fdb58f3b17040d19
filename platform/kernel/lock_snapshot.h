// The settings that a lock decides when it starts, handed from the guard to each saver it
// starts: a few values of settings files, each named by file, section and key.
//
// A saver that runs under a guard answers GetPrivateProfileInt and GetPrivateProfileString
// for these keys from the snapshot ("pinned" values), never from the file again, so what
// the file says once the lock has begun neither unlocks nor changes the password. A key
// that was missing when the lock started stays missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kernel {

struct PinnedSetting {
    std::string file;    // as the program names it ("control.ini")
    std::string section; // names compare without regard to case, as in the files
    std::string key;
    std::optional<std::string> value; // nothing: the key was missing
};

// The wire form: for each setting five NUL-terminated fields: file, section, key, "1" or
// "0" (present or missing), value. Names and values of settings files hold no NUL.
std::string SerializeLockSnapshot(const std::vector<PinnedSetting>& settings);
// False (and `settings` left empty) when the bytes are not a whole snapshot.
bool ParseLockSnapshot(std::string_view bytes, std::vector<PinnedSetting>& settings);

// Overwrites a string's bytes (the snapshot holds a scrambled password) before it is freed.
void WipeString(std::string& text);

// The pinned settings of this process; replaces any earlier ones (and wipes them).
void PinSettings(std::vector<PinnedSetting> settings);
// The pinned setting for file, section and key, or null when that key is not pinned.
const PinnedSetting* FindPinnedSetting(std::string_view file, std::string_view section,
                                       std::string_view key);

} // namespace kernel
