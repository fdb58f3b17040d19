// LoadString, dialog templates and icons: the standard resource types decoded.
#include "kernel/resources/module_registry.h"

#include <cstring>

namespace kernel {
namespace {

std::optional<std::span<const uint8_t>> FindData(HINSTANCE instance, uint16_t type, LPCSTR name) {
    if (name == nullptr) return std::nullopt;
    std::optional<size_t> index =
        resources::Find(instance, image::ResourceId::Number(type), resources::IdFromArgument(name));
    if (!index) return std::nullopt;
    return resources::Data(*index);
}

} // namespace

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name) {
    std::optional<std::span<const uint8_t>> data = FindData(instance, image::TypeDialog, name);
    if (!data) return std::nullopt;
    return image::DecodeDialog(data->data(), data->size());
}

std::optional<IconImage> LoadIconImage(HINSTANCE instance, LPCSTR name) {
    std::optional<std::span<const uint8_t>> data = FindData(instance, image::TypeIcon, name);
    if (!data) return std::nullopt;
    return image::DecodeIcon(data->data(), data->size());
}

std::optional<IconImage> LoadFirstIconImage(HINSTANCE instance) {
    const image::ResourceId iconType = image::ResourceId::Number(image::TypeIcon);
    for (size_t i = 0; i < resources::EntryCount(); ++i) {
        const image::ResourceEntry& entry = resources::Entry(i);
        if (!resources::IdsMatch(iconType, entry.type)) continue;
        // Only the module's own instance has its resources.
        if (!resources::Find(instance, iconType, entry.name)) return std::nullopt;
        std::span<const uint8_t> data = resources::Data(i);
        return image::DecodeIcon(data.data(), data.size());
    }
    return std::nullopt;
}

} // namespace kernel

extern "C" {

// Strings live in blocks of 16, as the resource compiler groups them: string id
// n is entry n % 16 of block n / 16 + 1. The text is cut to bufferSize - 1 bytes
// and NUL-terminated; the result is the number of bytes copied, 0 (with an empty
// buffer) when the string does not exist.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    std::optional<std::span<const uint8_t>> data =
        kernel::FindData(instance, kernel::image::TypeString, MAKEINTRESOURCE(id / 16 + 1));
    if (!data) return 0;
    std::optional<kernel::image::StringBlock> block =
        kernel::image::DecodeStringBlock(data->data(), data->size());
    if (!block) return 0;
    const std::string& text = (*block)[id % 16];
    size_t length = std::min(text.size(), size_t(bufferSize - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return int(length);
}

} // extern "C"
