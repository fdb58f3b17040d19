// ziconpng: writes the module's icon file as a PNG of the given size, for the desktop's
// icon theme.
//
//   ziconpng INPUT.ico SIZE OUTPUT.png
#include "icon_file.h"
#include "icon_scale.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool WritePng(const iconpng::RgbaImage& image, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error callbacks given, libpng reports a failure by jumping back here, so a failed
    // call below runs this cleanup too. `!info` is tested first so that png_jmpbuf is not reached
    // with a null png.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &image.rgba[size_t(y) * image.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what is still buffered, so a full disk may show only in its result.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // A wrong argument count and a SIZE without a number both become 0, so the range check below
    // also guards the later uses of argv.
    const int size = argc == 4 ? std::atoi(argv[2]) : 0;
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "usage: ziconpng INPUT.ico SIZE OUTPUT.png (SIZE 1 to 1024)\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // The buffer iterators leave the stream's state flags alone, so what this catches is a failed
    // open, which sets failbit without eofbit.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "ziconpng: cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        const kernel::IconImage icon = rc::ReadIconFile(bytes, {argv[1], 0});
        if (!WritePng(iconpng::ScaleIcon(icon.width, icon.height, icon.pixels, icon.opaque, size),
                      argv[3])) {
            std::fprintf(stderr, "ziconpng: cannot write %s\n", argv[3]);
            return 1;
        }
    } catch (const rc::CompileError& error) {
        std::fprintf(stderr, "%s\n", error.describe().c_str());
        return 1;
    }
    return 0;
}
