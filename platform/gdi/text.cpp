// Fonts and text: CreateFont, TextOut, DrawText and the measuring calls.
#include "gdi/dc.h"
#include "gdi/font/font_face.h"
#include "gdi/objects.h"
#include "gdi/surface.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace gdi {
namespace {

// Draws one line of text with its cell's top-left corner at logical (x, y); with
// `underline` >= 0 the character at that index gets an underline.
void DrawLine(DeviceContext& dc, const FontFace& face, int x, int y, const char* text, int length,
              int underline, const Rect& clip) {
    // A DC without a surface only measures: callers such as TextOut still report success, but
    // nothing is drawn.
    if (!dc.surface) return;
    Driver& driver = dc.surface->driver();
    int dx = dc.deviceX(x), dy = dc.deviceY(y);
    int width = face.textWidth(text, length);
    // The background goes in before the glyphs, since a fill made later would cover them. It spans
    // the full advance width and face height, cut to the clip.
    if (dc.state.backMode == OPAQUE) {
        Rect cell = Intersect(Rect{dx, dy, dx + width, dy + face.height()}, clip);
        if (!cell.empty()) driver.fill(cell, DeviceColour(dc.state.backColour, dc.state.palette));
    }
    uint32_t rgb = DeviceColour(dc.state.textColour, dc.state.palette);
    int pen = dx, baseline = dy + face.ascent();
    for (int i = 0; i < length; ++i) {
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
        const FontFace::Glyph& g = face.glyph(uint8_t(text[i]));
        // A glyph with no pixel columns draws nothing but still moves the pen and can still be
        // underlined.
        if (g.width > 0)
            driver.alphaMask(pen + g.left, baseline - g.top, g.alpha.data(), g.width, g.height,
                             g.width, rgb, clip);
        // The underline is one pixel high, just below the baseline, and as wide as the advance. An
        // index of -1 matches no character.
        if (i == underline) {
            Rect line = Intersect(Rect{pen, baseline + 1, pen + g.advance, baseline + 2}, clip);
            if (!line.empty()) driver.fill(line, rgb);
        }
        pen += g.advance;
    }
}

// A line of DrawText after prefix processing.
struct TextLine {
    std::string text;
    int underline = -1;
    int width = 0;
};

// Removes the "&" prefixes of `in`: "&&" stands for "&", "&x" underlines x.
void StripPrefixes(const std::string& in, bool prefixes, TextLine& line) {
    line.text.clear();
    line.underline = -1;
    for (size_t i = 0; i < in.size(); ++i) {
        if (prefixes && in[i] == '&' && i + 1 < in.size()) {
            ++i;
            // The index counts in the stripped text, where the next push puts the character:
            // "A&Bc" becomes "ABc" with underline 1. With several prefixes the last one wins.
            if (in[i] != '&') line.underline = int(line.text.size());
        } else if (prefixes && in[i] == '&') {
            continue; // a lone "&" at the end shows nothing
        }
        line.text.push_back(in[i]);
    }
}

// Measures raw text as if its prefixes were already stripped, so that LayOut can try line breaks
// without building each candidate line. "&&" counts as one "&"; for any other "&" only the prefix
// is skipped, and the next round measures the character after it.
int WidthOf(const FontFace& face, const std::string& raw, bool prefixes, int tabWidth) {
    int width = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (prefixes && c == '&') {
            if (i + 1 < raw.size() && raw[i + 1] == '&')
                ++i;
            else
                continue;
        }
        // A tab moves to the next multiple of tabWidth, counted from the start of `raw`: with
        // stops 48 apart, 20 goes to 48 and 48 goes to 96. A tabWidth of 0 measures the tab as an
        // ordinary glyph.
        if (c == '\t' && tabWidth > 0)
            width = (width / tabWidth + 1) * tabWidth;
        else
            width += face.glyph(uint8_t(c)).advance;
    }
    return width;
}

// Works in three passes: split at line ends, break the paragraphs to maxWidth, then expand tabs
// and strip prefixes. Prefixes stay in until the last pass, so both WidthOf and StripPrefixes need
// the same `prefixes` flag. The result holds at least one line, even for empty text.
std::vector<TextLine> LayOut(const FontFace& face, const char* text, int length, int maxWidth,
                             UINT format) {
    const bool prefixes = !(format & DT_NOPREFIX);
    const int tabWidth = (format & DT_EXPANDTABS) ? 8 * face.averageWidth() : 0;
    std::vector<std::string> paragraphs;
    std::string current;
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        if (!(format & DT_SINGLELINE) && (c == '\n' || c == '\r')) {
            // A CR LF pair is one line end; without this step it would leave an empty line in
            // between.
            if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
            paragraphs.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    // The rest after the last line end counts too, even when empty: "a\n" gives two lines.
    paragraphs.push_back(current);

    std::vector<std::string> raw;
    for (const std::string& p : paragraphs) {
        // DT_SINGLELINE overrides DT_WORDBREAK.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            raw.push_back(p);
            continue;
        }
        // Break at blanks so that each line fits; a word longer than the width stands
        // on a line of its own.
        size_t start = 0;
        while (true) {
            size_t end = start, lastFit = std::string::npos;
            while (end <= p.size()) {
                size_t next = p.find(' ', end);
                if (next == std::string::npos) next = p.size();
                // Each try measures from the start of the line, one word longer than the last.
                // With 10-pixel glyphs and a width of 60, "ab cd ef" tries 20, 50 and 80, so "ab
                // cd" is taken and "ef" follows. While lastFit is npos the first word is accepted
                // whatever its width, which guarantees progress.
                if (WidthOf(face, p.substr(start, next - start), prefixes, tabWidth) > maxWidth &&
                    lastFit != std::string::npos)
                    break;
                lastFit = next;
                if (next == p.size()) break;
                end = next + 1;
            }
            raw.push_back(p.substr(start, lastFit - start));
            if (lastFit >= p.size()) break;
            start = lastFit;
            // Blanks at a break belong to neither line. If only blanks remain, the loop ends
            // without adding an empty line.
            while (start < p.size() && p[start] == ' ')
                ++start;
            if (start >= p.size()) break;
        }
    }

    std::vector<TextLine> lines(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        std::string expanded;
        for (char c : raw[i]) {
            // The tab becomes a fixed run of blanks, at least one: a tabWidth of 48 with a 5-pixel
            // blank gives 9. The inner max avoids dividing by zero.
            if (c == '\t' && tabWidth > 0)
                expanded.append(
                    size_t(std::max(1, tabWidth / std::max(1, face.glyph(' ').advance))), ' ');
            else
                expanded.push_back(c);
        }
        // Tabs must be expanded first, because the underline index has to count the blanks that
        // replace them.
        StripPrefixes(expanded, prefixes, lines[i]);
        // Measured on the final text, so that DrawText aligns by the same width that DrawLine
        // covers.
        lines[i].width = face.textWidth(lines[i].text.data(), int(lines[i].text.size()));
    }
    return lines;
}

} // namespace
} // namespace gdi

using gdi::DeviceContext;

// Only height and weight select the face; the other arguments have no effect on the result.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    (void)width, (void)escapement, (void)orientation, (void)italic, (void)underline,
        (void)strikeOut;
    (void)charSet, (void)outPrecision, (void)clipPrecision, (void)quality, (void)pitchAndFamily,
        (void)faceName;
    gdi::Object o;
    o.kind = gdi::Kind::Font;
    o.face = gdi::FontFace::Get(height, weight);
    return gdi::Add(std::move(o));
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !metrics) return FALSE;
    const gdi::FontFace& face = gdi::SelectedFace(*dc);
    metrics->tmHeight = int16_t(face.height());
    metrics->tmAscent = int16_t(face.ascent());
    metrics->tmDescent = int16_t(face.descent());
    metrics->tmInternalLeading = int16_t(face.internalLeading());
    metrics->tmExternalLeading = int16_t(face.externalLeading());
    metrics->tmAveCharWidth = int16_t(face.averageWidth());
    metrics->tmMaxCharWidth = int16_t(face.maxWidth());
    return TRUE;
}

// Measures the bytes as one line, with no handling of "&" or line ends. A width of 100 and height
// of 16 give 0x00100064; empty text still reports the height, while a bad DC or null text gives 0.
DWORD GetTextExtent(HDC handle, LPCSTR text, int length) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !text) return 0;
    const gdi::FontFace& face = gdi::SelectedFace(*dc);
    if (length < 0) length = int(std::strlen(text));
    return MAKELONG(face.textWidth(text, length), face.height());
}

BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int length) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !text) return FALSE;
    if (length < 0) length = int(std::strlen(text));
    gdi::DrawLine(*dc, gdi::SelectedFace(*dc), x, y, text, length, -1, dc->state.clip);
    return TRUE;
}

// LayOut supplies the lines, and DrawLine paints them one face height apart. A negative length
// means NUL-terminated text. The return value is the height of all lines, including any that the
// clip hides.
int DrawText(HDC handle, LPCSTR text, int length, RECT* rect, UINT format) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !text || !rect) return 0;
    if (length < 0) length = int(std::strlen(text));
    const gdi::FontFace& face = gdi::SelectedFace(*dc);
    auto lines = gdi::LayOut(face, text, length, rect->right - rect->left, format);
    const int lineHeight = face.height();
    const int total = lineHeight * int(lines.size());
    // Measuring moves only the right and bottom edges and returns before anything is drawn. The
    // incoming width still matters, since LayOut has already wrapped to it.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, line.width);
        rect->right = int16_t(rect->left + widest);
        rect->bottom = int16_t(rect->top + total);
        return total;
    }
    int y = rect->top;
    // Vertical placement applies to single lines only, and DT_VCENTER wins over DT_BOTTOM: a
    // 16-pixel line between 10 and 50 starts at 22.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    gdi::Rect clip = dc->state.clip;
    // The clip is in device pixels, so the corners are converted here, while x and y stay logical
    // until DrawLine converts them.
    if (!(format & DT_NOCLIP))
        clip = gdi::Intersect(clip, gdi::Rect{dc->deviceX(rect->left), dc->deviceY(rect->top),
                                              dc->deviceX(rect->right), dc->deviceY(rect->bottom)});
    for (const auto& line : lines) {
        int x = rect->left;
        // A line wider than the rectangle gets a negative offset and sticks out on both sides,
        // where the clip cuts it unless DT_NOCLIP is set.
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        gdi::DrawLine(*dc, face, x, y, line.text.data(), int(line.text.size()), line.underline,
                      clip);
        y += lineHeight;
    }
    return total;
}
