// make_synthetic_rom <out.z64>: writes the synthetic game image and prints its
// XXH3-64 hash (16 lowercase hex digits), the value a test game entry registers.
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <fstream>

#include "synthetic_rom/synthetic_image.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_synthetic_rom <out.z64>\n");
        return 2;
    }
    try {
        const synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "make_synthetic_rom: cannot write %s\n", argv[1]);
            return 1;
        }
        std::printf("%016" PRIx64 "\n", synthetic_rom::image_hash(image.bytes));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_synthetic_rom: %s\n", error.what());
        return 1;
    }
}
