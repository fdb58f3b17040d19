/*
 * Turns a requested height and weight into a set of rendered glyph images and metrics. Get
 * converts the height to pixels, has LocateSansFont choose a file, and looks in a cache before
 * constructing a face. The constructor renders the Windows-1252 characters through FreeType,
 * copies their pixels out and closes the FreeType face, so later calls read plain memory. If
 * loading fails, loadFallbackMetrics supplies widths without images.
 */
#include "gdi/font/font_face.h"

#include "gdi/font/cp1252.h"
#include "gdi/font/font_locator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace gdi {

namespace {

FT_Library Library() {
    // Initialised on the first call; a failure is kept as null, which sends the constructor to the
    // fallback metrics.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// The dialog fonts are 8 point at 96 dpi: 11 pixels.
constexpr int kDefaultPixels = 11;

int PixelSizeFor(int height) {
    if (height < 0) return std::max(4, -height);
    // Scales by 11/13, rounded to nearest: a cell height of 13 gives 149 / 13 = 11, and 16 gives
    // 182 / 13 = 14.
    if (height > 0) return std::max(4, (height * 11 + 6) / 13); // cell height to character height
    return kDefaultPixels;
}

// A Latin-1 stand-in for the Windows-1252 characters that Latin-1 fonts lack.
char32_t LookAlike(char32_t code) {
    switch (code) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2039:
    case 0x203A:
        return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
        return '"';
    case 0x2013:
    case 0x2014:
        return '-';
    case 0x2022:
        return 0xB7;
    case 0x2026:
        // A byte has one glyph, so the ellipsis shrinks to a single dot.
        return '.';
    case 0x20AC:
        return 'E';
    case 0x0160:
        return 'S';
    case 0x0161:
        return 's';
    case 0x017D:
        return 'Z';
    case 0x017E:
        return 'z';
    case 0x0178:
        return 'Y';
    case 0x0152:
        return 'O';
    case 0x0153:
        return 'o';
    case 0x02DC:
        return '~';
    case 0x02C6:
        return '^';
    default:
        return '?';
    }
}

} // namespace

FontFace::FontFace(const std::string& file, bool bitmap, int pixelSize, bool bold)
    : bold_(bold), file_(file) {
    FT_Face face = nullptr;
    if (file.empty() || !Library() || FT_New_Face(Library(), file.c_str(), 0, &face) != 0) {
        loadFallbackMetrics(pixelSize);
        return;
    }
    // A strike has a fixed size, so pixelSize plays no part in choosing it; an outline is scaled
    // to it.
    if (bitmap && face->num_fixed_sizes > 0)
        FT_Select_Size(face, 0);
    else
        FT_Set_Pixel_Sizes(face, 0, pixelSize);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    // FreeType metrics are in 1/64 pixel. Adding 63 rounds up so that no row is cut off: 650
    // becomes 713 >> 6 = 11. The descender is negative below the baseline, hence the sign change.
    ascent_ = int((face->size->metrics.ascender + 63) >> 6);
    descent_ = int((-face->size->metrics.descender + 63) >> 6);
    int em = bitmap && face->num_fixed_sizes > 0 ? int((face->available_sizes[0].y_ppem + 32) >> 6)
                                                 : pixelSize;
    internalLeading_ = std::max(0, ascent_ + descent_ - em);
    externalLeading_ = 0;

    const FT_Int32 flags =
        FT_LOAD_RENDER | (bitmap ? FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    FT_UInt question = FT_Get_Char_Index(face, '?');
    for (int byte = 0; byte < 256; ++byte) {
        char32_t code = UnicodeFromAnsi(uint8_t(byte));
        if (code < 0x20 || code == 0x7F) continue; // control characters draw nothing
        FT_UInt index = FT_Get_Char_Index(face, code);
        // Tries the character itself, then its look-alike, then the question mark, so a gap in the
        // font still shows something.
        if (index == 0) index = FT_Get_Char_Index(face, LookAlike(code));
        if (index == 0) index = question;
        if (FT_Load_Glyph(face, index, flags) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        Glyph& g = glyphs_[byte];
        g.advance = int((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.height = int(slot->bitmap.rows);
        // The pixels must be copied, because the next FT_Load_Glyph reuses the slot.
        g.alpha.assign(size_t(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y) {
            const uint8_t* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
            for (int x = 0; x < g.width; ++x) {
                uint8_t a;
                // Monochrome rows pack eight pixels to a byte, leftmost in the high bit: x = 10
                // tests mask 0x20 of byte 1.
                if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                else
                    a = row[x];
                g.alpha[size_t(y) * g.width + x] = a;
            }
        }
    }
    FT_Done_Face(face);

    // The average width as dialog units use it: the letters of the alphabet.
    int sum = 0;
    for (char c = 'a'; c <= 'z'; ++c)
        sum += glyphs_[uint8_t(c)].advance + glyphs_[uint8_t(c - 'a' + 'A')].advance;
    // Adding half of the 52 letters rounds to nearest: a sum of 300 gives 326 / 52 = 6.
    averageWidth_ = (sum + 26) / 52;
    for (const Glyph& g : glyphs_)
        maxWidth_ = std::max(maxWidth_, g.advance);
    if (averageWidth_ == 0) loadFallbackMetrics(pixelSize);
}

void FontFace::loadFallbackMetrics(int pixelSize) {
    // No font could be loaded: text draws nothing but still measures sensibly.
    ascent_ = pixelSize;
    // For 11 pixels this gives ascent 11, descent 2 and an advance of 5. The lower bounds of 1
    // keep tiny sizes from measuring zero.
    descent_ = std::max(1, pixelSize / 4);
    internalLeading_ = 0;
    averageWidth_ = std::max(1, pixelSize / 2);
    maxWidth_ = pixelSize;
    for (int byte = 0x20; byte < 256; ++byte)
        glyphs_[byte].advance = averageWidth_;
}

int FontFace::textWidth(const char* text, int length) const {
    int width = 0;
    // The cast keeps bytes above 0x7F from becoming negative indexes where char is signed.
    for (int i = 0; i < length; ++i)
        width += glyphs_[uint8_t(text[i])].advance;
    return width;
}

std::shared_ptr<const FontFace> FontFace::Get(int height, int weight) {
    static std::map<std::tuple<std::string, int, bool>, std::shared_ptr<const FontFace>> cache;
    bool bold = weight >= 600; // FW_SEMIBOLD and heavier draw bold
    int pixels = PixelSizeFor(height);
    FontFile file = LocateSansFont(pixels, bold);
    int size = file.bitmap ? file.pixelSize : pixels;
    // The key uses the size found, not the one asked for, so heights that land on the same strike
    // share a face. The weight belongs in it because one outline file may serve both weights.
    auto key = std::make_tuple(file.path, size, bold);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto face = std::make_shared<const FontFace>(file.path, file.bitmap, size, bold);
    cache.emplace(key, face);
    return face;
}

std::shared_ptr<const FontFace> FontFace::System() {
    static std::shared_ptr<const FontFace> system = Get(0, 700);
    return system;
}

} // namespace gdi
