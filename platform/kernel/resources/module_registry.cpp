/*
 * Holds the one registered module image and export table of the process, and answers lookups in
 * them. Registration parses the directory once but keeps only a pointer to the image bytes, so the
 * caller must keep them alive and unchanged while registered. A lookup turns the caller's argument
 * into an id, Find scans the directory for it, and the resulting index leads to the entry or its
 * bytes. Such an index holds only until another image is registered or the module is unregistered.
 */
#include "kernel/resources/module_registry.h"

#include "kernel/ansi_case.h"
#include "kernel/startup.h"

#include <vector>

namespace kernel {
namespace {

struct Registry {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    image::ImageDirectory directory;
    const ModuleExport* exports = nullptr;
    size_t exportCount = 0;
};

// Reached from static initialisers in other files, so it is made on first use.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

bool RegisterModuleImage(const uint8_t* bytes, size_t size) {
    // Parsed before the registry is touched, so a refused image leaves the earlier one in place.
    // The exports are not changed in either case.
    std::optional<image::ImageDirectory> directory = image::ReadDirectory(bytes, size);
    if (!directory) return false;
    Registry& r = TheRegistry();
    r.bytes = bytes;
    r.size = size;
    r.directory = std::move(*directory);
    return true;
}

void UnregisterModule() {
    TheRegistry() = Registry{};
}

void RegisterModuleExports(const ModuleExport* exports, size_t count) {
    TheRegistry().exports = exports;
    TheRegistry().exportCount = count;
}

FARPROC FindModuleExport(HMODULE module, LPCSTR name) {
    const Registry& r = TheRegistry();
    if (module == 0 || module != ModuleInstance() || name == nullptr) return nullptr;
    // The first match decides, even if its proc is null.
    for (size_t i = 0; i < r.exportCount; ++i) {
        const ModuleExport& e = r.exports[i];
        bool match =
            IS_INTRESOURCE(name) ? e.ordinal == LOWORD(name) : ansi::EqualNoCase(e.name, name);
        if (match) return e.proc;
    }
    return nullptr;
}

std::string ModuleName() {
    return TheRegistry().directory.moduleName;
}
std::string ModuleDescription() {
    return TheRegistry().directory.description;
}

namespace resources {

image::ResourceId IdFromArgument(LPCSTR argument) {
    if (IS_INTRESOURCE(argument)) return image::ResourceId::Number(LOWORD(argument));
    std::string_view text(argument);
    // Two to six characters means '#' and one to five digits, enough for "#65535". "#5" becomes
    // number 5, while "#70000" exceeds 16 bits and "#5a" has a non-digit, so both stay names.
    if (text.size() >= 2 && text.size() <= 6 && text[0] == '#') {
        unsigned value = 0;
        bool digits = true;
        for (char c : text.substr(1)) {
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + unsigned(c - '0');
        }
        if (digits && value <= 0xFFFF) return image::ResourceId::Number(uint16_t(value));
    }
    return image::ResourceId::Named(std::string(text));
}

bool IdsMatch(const image::ResourceId& wanted, const image::ResourceId& stored) {
    // A number does not match a text, so "300" without '#' does not find resource 300.
    if (wanted.isNumber != stored.isNumber) return false;
    return wanted.isNumber ? wanted.number == stored.number
                           : ansi::EqualNoCase(wanted.name, stored.name);
}

std::optional<size_t> Find(HINSTANCE instance, const image::ResourceId& type,
                           const image::ResourceId& name) {
    if (instance == 0 || instance != ModuleInstance()) return std::nullopt;
    const std::vector<image::ResourceEntry>& entries = TheRegistry().directory.entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (IdsMatch(type, entries[i].type) && IdsMatch(name, entries[i].name)) return i;
    return std::nullopt;
}

const image::ResourceEntry& Entry(size_t index) {
    // at() throws std::out_of_range for an index beyond the directory.
    return TheRegistry().directory.entries.at(index);
}

size_t EntryCount() {
    return TheRegistry().directory.entries.size();
}

std::span<const uint8_t> Data(size_t index) {
    const image::ResourceEntry& e = Entry(index);
    // Points into the registered image without copying; ReadDirectory has already checked that the
    // range lies inside it.
    return {TheRegistry().bytes + e.offset, e.size};
}

} // namespace resources
} // namespace kernel
