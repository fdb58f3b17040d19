// Finding the font files behind the platform's font names.
//
// The dialog fonts map to the small Helvetica bitmap strikes of the X11 100 dpi (or
// 75 dpi) font packages. Debian's fontconfig rules hide bitmap fonts, so the files are
// looked for in fontconfig's font folders by name and brought into the configuration
// with FcConfigAppFontAddFile. Where none is installed, DejaVu Sans stands in, rendered
// at a small pixel size.
#pragma once

#include <string>

namespace gdi {

struct FontFile {
    std::string path;
    bool bitmap = false; // a fixed strike; otherwise an outline font to scale
    int pixelSize = 0;   // of the strike
};

// The file for a sans serif of about `pixelSize` pixels, bold or not; empty path when
// no usable font is installed.
FontFile LocateSansFont(int pixelSize, bool bold);

} // namespace gdi
