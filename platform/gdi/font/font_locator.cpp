/*
 * Chooses a font file for a pixel size and weight. The first request makes Fonts scan the font
 * folders for Helvetica strikes, register them with fontconfig and look up the outline files;
 * later requests reuse that result. LocateSansFont then weighs the strikes found against the
 * requested size, and turns to an outline when the nearest is too far off.
 */
#include "gdi/font/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace gdi {

namespace {

// The Helvetica strikes of the X11 bitmap font packages: point size and pixel size at
// 100 dpi, then at 75 dpi.
struct Strike {
    // Kept as text because it is pasted into the file name, as in "helvR08-ISO8859-1.pcf.gz".
    const char* size;
    int pixels100;
    int pixels75;
};
const Strike kStrikes[] = {{"08", 11, 8},  {"10", 14, 11}, {"12", 17, 12},
                           {"14", 20, 14}, {"18", 25, 19}, {"24", 34, 25}};

struct Found {
    std::map<std::string, std::string> files; // file name -> path
    std::string dejavu, dejavuBold;
};

void Scan(const std::filesystem::path& dir, Found& found) {
    std::error_code ec;
    // The error_code overloads report failures without throwing; a folder that can't be opened or
    // read on simply ends the scan.
    for (auto it = std::filesystem::recursive_directory_iterator(
             dir, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("helv", 0) == 0 && name.find("-ISO8859-1.pcf") != std::string::npos) {
            // Prefer the 100 dpi folder: its 8 point strike is the 11 pixel one.
            std::string key = it->path().parent_path().filename().string() + "/" + name;
            // The key includes the folder because both resolutions use the same file names.
            // emplace keeps the first path when overlapping folders yield a key twice.
            found.files.emplace(key, it->path().string());
        }
    }
}

const Found& Fonts() {
    static Found found;
    static std::once_flag once;
    // Runs the search once, even with concurrent first callers. Nothing changes the result
    // afterwards, so the returned reference stays valid.
    std::call_once(once, [] {
        FcInit();
        FcConfig* config = FcConfigGetCurrent();
        std::vector<std::filesystem::path> dirs;
        if (FcStrList* list = FcConfigGetFontDirs(config)) {
            while (FcChar8* dir = FcStrListNext(list))
                dirs.emplace_back(reinterpret_cast<const char*>(dir));
            FcStrListDone(list);
        }
        dirs.emplace_back("/usr/share/fonts/X11");
        for (const auto& dir : dirs) {
            // fontconfig lists subfolders too; scan only folders that hold X11 strikes.
            if (dir.filename() == "100dpi" || dir.filename() == "75dpi")
                Scan(dir, found);
            else if (dir.filename() == "X11" && std::filesystem::is_directory(dir))
                Scan(dir, found);
        }
        for (const auto& [key, path] : found.files)
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));

        auto match = [&](const char* style) {
            std::string result;
            FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, "DejaVu Sans",
                                                FC_STYLE, FcTypeString, style, nullptr);
            // Both substitutions have to precede FcFontMatch, which expects a completed pattern.
            // It returns the nearest font, which may be of another family.
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult res;
            if (FcPattern* m = FcFontMatch(config, pattern, &res)) {
                FcChar8* file = nullptr;
                // The string belongs to the matched pattern, so it is copied before that is
                // destroyed.
                if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch)
                    result = reinterpret_cast<const char*>(file);
                FcPatternDestroy(m);
            }
            FcPatternDestroy(pattern);
            return result;
        };
        found.dejavu = match("Book");
        found.dejavuBold = match("Bold");
    });
    return found;
}

} // namespace

FontFile LocateSansFont(int pixelSize, bool bold) {
    const Found& found = Fonts();
    const char* dpis[] = {"100dpi", "75dpi"};
    const Strike* best = nullptr;
    std::string bestPath;
    int bestPixels = 0;
    for (const char* dpi : dpis) {
        for (const Strike& s : kStrikes) {
            int pixels = dpi[0] == '1' ? s.pixels100 : s.pixels75;
            std::string key =
                std::string(dpi) + "/helv" + (bold ? "B" : "R") + s.size + "-ISO8859-1.pcf.gz";
            auto it = found.files.find(key);
            if (it == found.files.end()) continue;
            // The strict comparison leaves ties to the earlier candidate, and 100 dpi comes first:
            // for 13 pixels the 14 pixel strike stays ahead of the 12 pixel one at 75 dpi.
            if (!best || std::abs(pixels - pixelSize) < std::abs(bestPixels - pixelSize)) {
                best = &s;
                bestPath = it->second;
                bestPixels = pixels;
            }
        }
    }
    // A strike much larger or smaller than asked for looks wrong; scale an outline then.
    if (best && std::abs(bestPixels - pixelSize) <= 2) return FontFile{bestPath, true, bestPixels};
    const std::string& outline =
        bold && !found.dejavuBold.empty() ? found.dejavuBold : found.dejavu;
    if (!outline.empty()) return FontFile{outline, false, pixelSize};
    // With no outline, a strike of the wrong size is still better than no text.
    if (best) return FontFile{bestPath, true, bestPixels};
    // The empty path leads FontFace to its fallback metrics.
    return FontFile{};
}

} // namespace gdi
