// zicongen: writes the module's icon file to the path given as the only argument.
#include "icon_art.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zicongen OUTPUT.ico\n";
        return 2;
    }
    std::vector<uint8_t> file = icongen::IconFile();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out.flush()) {
        std::cerr << "zicongen: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
