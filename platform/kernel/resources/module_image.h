// The binary module image: the module's identity and its resource directory.
//
// The resource compiler writes it; the kernel reads it when the generated
// resource file registers it. Every number is little-endian. Layout:
//
//   "ZMOD"  u32 version (1)
//   str module name   str module description
//   u32 resource count, then per resource:
//       id type   id name   u32 offset   u32 size     (offset from the image start)
//   the resource data
//
// where `str` is a u16 byte count and the bytes (Windows-1252, no NUL), and `id`
// is a u8 kind (0: number, then u16; 1: name, then str).
//
// Payloads of the standard types:
//   string table (type 6, name = id / 16 + 1): 16 strs, ids (name - 1) * 16 to + 15;
//   dialog (type 5): see EncodeDialog;  icon (type 3): see EncodeIcon;
//   anything else (user types such as LWAVE): the file's bytes as they are.
//
// Nothing here depends on the platform's headers, so the resource compiler can
// build it without them.
#pragma once

#include "kernel/resources/resource_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kernel::image {

constexpr uint16_t TypeIcon = 3;
constexpr uint16_t TypeDialog = 5;
constexpr uint16_t TypeString = 6;

// A resource type or name: a number (MAKEINTRESOURCE) or a text.
struct ResourceId {
    bool isNumber = true;
    uint16_t number = 0;
    std::string name;

    static ResourceId Number(uint16_t n) { return {true, n, {}}; }
    static ResourceId Named(std::string text) { return {false, 0, std::move(text)}; }
    bool operator==(const ResourceId&) const = default;
};

struct Resource {
    ResourceId type;
    ResourceId name;
    std::vector<uint8_t> data;
    bool operator==(const Resource&) const = default;
};

struct ModuleImage {
    std::string moduleName;
    std::string description;
    std::vector<Resource> resources;
    bool operator==(const ModuleImage&) const = default;
};

// A resource's place in an encoded image, for readers that keep the image and
// point into it instead of copying.
struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    size_t offset = 0;
    size_t size = 0;
};

struct ImageDirectory {
    std::string moduleName;
    std::string description;
    std::vector<ResourceEntry> entries;
};

std::vector<uint8_t> EncodeImage(const ModuleImage& image);
// Nothing when the bytes are not a well-formed image (every entry lies inside it).
std::optional<ImageDirectory> ReadDirectory(const uint8_t* bytes, size_t size);
std::optional<ModuleImage> DecodeImage(const uint8_t* bytes, size_t size);

using StringBlock = std::array<std::string, 16>;
std::vector<uint8_t> EncodeStringBlock(const StringBlock& block);
std::optional<StringBlock> DecodeStringBlock(const uint8_t* bytes, size_t size);

// u32 style, u32 exStyle, i16 x y width height, str caption, str font name,
// i16 point size, u16 item count, then per item: i16 id, str class, str text,
// u32 style, u32 exStyle, i16 x y width height.
std::vector<uint8_t> EncodeDialog(const DialogTemplate& dialog);
std::optional<DialogTemplate> DecodeDialog(const uint8_t* bytes, size_t size);

// u16 width, u16 height (1 to 256 each), width * height u32 pixels 0x00RRGGBB
// from the top row down, then width * height mask bytes (1 = opaque).
std::vector<uint8_t> EncodeIcon(const IconImage& icon);
std::optional<IconImage> DecodeIcon(const uint8_t* bytes, size_t size);

} // namespace kernel::image
