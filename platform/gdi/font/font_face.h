// A font rendered for the screen: glyph images and metrics for the 256 characters of
// Windows-1252, made once when the face is first asked for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gdi {

class FontFace {
  public:
    struct Glyph {
        int advance = 0;       // pen movement in pixels
        int left = 0, top = 0; // image offset from the pen position on the baseline
        int width = 0, height = 0;
        std::vector<uint8_t> alpha; // width x height coverage, 0..255
    };

    // The face for a logical font: any face name maps to the platform's sans serif.
    // `height` as CreateFont takes it (negative: character height, positive: cell
    // height, 0: the default size); `weight` FW_BOLD or more selects the bold face.
    static std::shared_ptr<const FontFace> Get(int height, int weight);
    // The stock system font.
    static std::shared_ptr<const FontFace> System();

    const Glyph& glyph(uint8_t ansi) const { return glyphs_[ansi]; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int height() const { return ascent_ + descent_; }
    int internalLeading() const { return internalLeading_; }
    int externalLeading() const { return externalLeading_; }
    int averageWidth() const { return averageWidth_; }
    int maxWidth() const { return maxWidth_; }
    bool bold() const { return bold_; }
    const std::string& file() const { return file_; }

    int textWidth(const char* text, int length) const;

    FontFace(const std::string& file, bool bitmap, int pixelSize, bool bold);

  private:
    void loadFallbackMetrics(int pixelSize);

    std::array<Glyph, 256> glyphs_;
    int ascent_ = 0, descent_ = 0, internalLeading_ = 0, externalLeading_ = 0;
    int averageWidth_ = 0, maxWidth_ = 0;
    bool bold_ = false;
    std::string file_;
};

} // namespace gdi
