/*
 * Decodes one image of an icon file held in memory into 0xRRGGBB pixels, top row first, with an
 * opacity flag for each. It picks a directory entry, checks the bitmap header found there, works
 * out where palette, colour rows and mask rows lie, and then walks the pixels. The bytes are read
 * through a bounds-checked view, so a damaged offset or length ends in a CompileError at the
 * caller's location.
 */
#include "icon_file.h"

#include <algorithm>

namespace rc {
namespace {

// Keeps references only, so the bytes and the location must outlive it.
class Bytes {
  public:
    Bytes(const std::vector<uint8_t>& b, const Location& where) : b_(b), where_(where) {}
    uint8_t u8(size_t at) const {
        need(at, 1);
        return b_[at];
    }
    // Little-endian: the bytes 20 01 give 0x0120.
    uint16_t u16(size_t at) const { return uint16_t(u8(at) | (u8(at + 1) << 8)); }
    uint32_t u32(size_t at) const { return uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16); }
    // Compares n with what is left instead of adding at + n, which could wrap round for a huge n
    // and pass.
    void need(size_t at, size_t n) const {
        if (at > b_.size() || n > b_.size() - at)
            throw CompileError(where_, "icon file is cut short");
    }

  private:
    const std::vector<uint8_t>& b_;
    const Location& where_;
};

} // namespace

kernel::IconImage ReadIconFile(const std::vector<uint8_t>& data, const Location& where) {
    Bytes b(data, where);
    if (b.u16(0) != 0 || b.u16(2) != 1) throw CompileError(where, "not an icon file");
    uint16_t count = b.u16(4);
    if (count == 0) throw CompileError(where, "icon file holds no image");
    size_t chosen = 0;
    for (size_t i = 0; i < count; ++i) {
        // The directory follows a 6-byte header with 16 bytes an entry, so entry 2 starts at 38.
        size_t entry = 6 + 16 * i;
        if (b.u8(entry) == 32 && b.u8(entry + 1) == 32) {
            chosen = i;
            break;
        }
    }
    size_t entry = 6 + 16 * chosen;
    size_t bytesInImage = b.u32(entry + 8);
    size_t at = b.u32(entry + 12);
    b.need(at, bytesInImage);
    if (b.u8(at) == 0x89) throw CompileError(where, "icon images stored as PNG are not supported");
    uint32_t headerSize = b.u32(at);
    int32_t width = int32_t(b.u32(at + 4));
    int32_t doubledHeight = int32_t(b.u32(at + 8));
    uint16_t bits = b.u16(at + 14);
    uint32_t compression = b.u32(at + 16);
    uint32_t coloursUsed = b.u32(at + 32);
    if (headerSize < 40 || width < 1 || width > 256 || doubledHeight < 2 || doubledHeight > 512 ||
        doubledHeight % 2 != 0 || compression != 0)
        throw CompileError(where, "unsupported icon image header");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        throw CompileError(where, "unsupported icon colour depth " + std::to_string(bits));
    // The stored height counts colour rows and mask rows together: 64 for an icon 32 high.
    int height = doubledHeight / 2;

    // A colour count of 0 stands for the full palette, such as 16 entries at 4 bits.
    size_t paletteSize = bits <= 8 ? (coloursUsed ? coloursUsed : (1u << bits)) : 0;
    if (paletteSize > (1u << std::min<int>(bits, 8)))
        throw CompileError(where, "icon palette is larger than its colour depth allows");
    size_t palette = at + headerSize;
    // Rows are padded to whole 32-bit words: 33 pixels at 1 bit take 8 bytes.
    size_t colourRow = ((size_t(width) * bits + 31) / 32) * 4;
    size_t maskRow = ((size_t(width) + 31) / 32) * 4;
    size_t colours = palette + 4 * paletteSize;
    size_t mask = colours + colourRow * height;
    // The mask lies last, so this one check covers the whole image before anything is allocated.
    b.need(mask, maskRow * height);

    kernel::IconImage icon;
    icon.width = width;
    icon.height = height;
    icon.pixels.resize(size_t(width) * height);
    icon.opaque.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows are stored from the bottom up.
        size_t row = colours + colourRow * size_t(height - 1 - y);
        size_t maskAt = mask + maskRow * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t rgb;
            if (bits <= 8) {
                size_t bit = size_t(x) * bits;
                // The leftmost pixel has the highest bits. At 4 bits, x = 3 gives bit 12: byte 1,
                // shifted by 0, its low half.
                unsigned index = (b.u8(row + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= paletteSize)
                    throw CompileError(where, "icon pixel names a colour outside its palette");
                size_t p = palette + 4 * index;
                rgb = (uint32_t(b.u8(p + 2)) << 16) | (uint32_t(b.u8(p + 1)) << 8) | b.u8(p);
            } else {
                size_t p = row + size_t(x) * (bits / 8);
                rgb = (uint32_t(b.u8(p + 2)) << 16) | (uint32_t(b.u8(p + 1)) << 8) | b.u8(p);
            }
            // A set mask bit means the pixel is see-through.
            bool transparent = (b.u8(maskAt + x / 8) >> (7 - x % 8)) & 1;
            icon.pixels[size_t(y) * width + x] = rgb;
            icon.opaque[size_t(y) * width + x] = !transparent;
        }
    }
    return icon;
}

} // namespace rc
