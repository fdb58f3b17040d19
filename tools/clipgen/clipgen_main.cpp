// zclipgen: writes the four bounce clips (left.wav, right.wav, top.wav,
// bottom.wav) into the folder given as the only argument.
#include "clip_synth.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zclipgen OUTPUT-FOLDER\n";
        return 2;
    }
    std::filesystem::path folder = argv[1];
    for (const clipgen::ClipRecipe& recipe : clipgen::BounceClipRecipes()) {
        std::vector<uint8_t> image = clipgen::WaveFileImage(recipe);
        std::ofstream out(folder / recipe.fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        if (!out.flush()) {
            std::cerr << "zclipgen: cannot write " << (folder / recipe.fileName).string() << "\n";
            return 1;
        }
    }
    return 0;
}
