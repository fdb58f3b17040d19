/*
 * Turns a list of settings into NUL-terminated fields and back, and keeps one process-wide list
 * for lookups. Serializing and parsing must agree on the order and number of fields. PinSettings
 * replaces the list and FindPinnedSetting searches it, both under the same mutex.
 */
#include "kernel/lock_snapshot.h"

#include "kernel/ansi_case.h"

#include <mutex>

namespace kernel {
namespace {

constexpr int kFields = 5;

std::mutex& PinsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<PinnedSetting>& Pins() {
    static std::vector<PinnedSetting> pins;
    return pins;
}

void WipeSettings(std::vector<PinnedSetting>& settings) {
    for (PinnedSetting& setting : settings)
        if (setting.value) WipeString(*setting.value);
    settings.clear();
}

} // namespace

// A missing key still writes five fields: f, s, k with no value gives f, s, k, 0 and an empty
// field. The flag alone tells it from an empty value.
std::string SerializeLockSnapshot(const std::vector<PinnedSetting>& settings) {
    std::string bytes;
    auto field = [&](std::string_view text) {
        bytes.append(text);
        bytes.push_back('\0');
    };
    for (const PinnedSetting& setting : settings) {
        field(setting.file);
        field(setting.section);
        field(setting.key);
        field(setting.value ? "1" : "0");
        field(setting.value ? std::string_view(*setting.value) : std::string_view());
    }
    return bytes;
}

bool ParseLockSnapshot(std::string_view bytes, std::vector<PinnedSetting>& settings) {
    settings.clear();
    std::vector<std::string_view> fields;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\0');
        if (end == std::string_view::npos) break; // a field cut short
        fields.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    // Bytes left over mean that the last field had no NUL. Seven fields fail because 7 % 5 is 2,
    // while empty input passes as an empty list.
    if (!bytes.empty() || fields.size() % kFields != 0) return false;
    for (size_t i = 0; i < fields.size(); i += kFields) {
        const std::string_view present = fields[i + 3];
        if (present != "1" && present != "0") {
            WipeSettings(settings);
            return false;
        }
        PinnedSetting setting{std::string(fields[i]), std::string(fields[i + 1]),
                              std::string(fields[i + 2]), std::nullopt};
        if (present == "1") setting.value = std::string(fields[i + 4]);
        settings.push_back(std::move(setting));
    }
    return true;
}

void WipeString(std::string& text) {
    // Volatile writes must be carried out; plain stores to a string about to be cleared could be
    // dropped as dead.
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

void PinSettings(std::vector<PinnedSetting> settings) {
    std::lock_guard<std::mutex> lock(PinsMutex());
    // The wipe comes first because the move assignment would free the old strings with their bytes
    // intact.
    WipeSettings(Pins());
    Pins() = std::move(settings);
}

// The result points into the shared list, so it must not be used after PinSettings replaces that
// list.
const PinnedSetting* FindPinnedSetting(std::string_view file, std::string_view section,
                                       std::string_view key) {
    std::lock_guard<std::mutex> lock(PinsMutex());
    for (const PinnedSetting& pin : Pins())
        if (ansi::EqualNoCase(pin.file, file) && ansi::EqualNoCase(pin.section, section) &&
            ansi::EqualNoCase(pin.key, key))
            return &pin;
    return nullptr;
}

} // namespace kernel
