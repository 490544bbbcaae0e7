// make_synthetic_rom [--force] <out.z64>: writes the synthetic game image and prints
// its XXH3-64 hash (16 lowercase hex digits), the value a test game entry registers
// and the value a build of the program takes as VANTOR_ROM_HASH. An existing file
// is left alone unless --force is given; when it already is the image, its hash is
// printed all the same, so that the steps that build the image can run again.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "synthetic_rom/image_file.h"
#include "synthetic_rom/synthetic_image.h"

namespace {

constexpr const char* usage =
    "usage: make_synthetic_rom [--force] <out.z64>\n"
    "Writes the synthetic game image to <out.z64> and prints its XXH3-64 hash.\n"
    "  --force  replace <out.z64> when it exists (otherwise it is left alone, and its\n"
    "           hash printed when it already is the image)\n"
    "  --help   print this text\n";

struct Arguments {
    bool help = false;
    bool force = false;
    const char* output = nullptr;
    bool valid = false;
};

// Anything that looks like an option and is not one is refused, so that a typo
// never becomes the name of a 16 MiB file.
Arguments parse_arguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            arguments.help = true;
        } else if (argument == "--force") {
            arguments.force = true;
        } else if (argument.starts_with('-') || arguments.output != nullptr) {
            return arguments;
        } else {
            arguments.output = argv[i];
        }
    }
    arguments.valid = arguments.help || arguments.output != nullptr;
    return arguments;
}

void print_hash(const synthetic_rom::SyntheticImage& image) {
    std::printf("%016" PRIx64 "\n", synthetic_rom::image_hash(image.bytes));
}

} // namespace

int main(int argc, char** argv) {
    const Arguments arguments = parse_arguments(argc, argv);
    if (!arguments.valid) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (arguments.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    try {
        const synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
        // "x": created here or not at all, so an existing file is never truncated.
        std::FILE* out = std::fopen(arguments.output, arguments.force ? "wb" : "wbx");
        if (out == nullptr) {
            const int reason = errno;
            if (reason == EEXIST && synthetic_rom::file_holds(arguments.output, image.bytes)) {
                print_hash(image);
                return 0;
            }
            if (reason == EEXIST) {
                std::fprintf(stderr, "make_synthetic_rom: %s exists; pass --force to replace it\n", arguments.output);
            } else {
                std::fprintf(stderr, "make_synthetic_rom: cannot write %s (%s)\n", arguments.output,
                             std::strerror(reason));
            }
            return 1;
        }
        const bool written = std::fwrite(image.bytes.data(), 1, image.bytes.size(), out) == image.bytes.size();
        if (std::fclose(out) != 0 || !written) {
            std::fprintf(stderr, "make_synthetic_rom: cannot write %s\n", arguments.output);
            std::remove(arguments.output); // a cut-short image is of no use
            return 1;
        }
        print_hash(image);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_synthetic_rom: %s\n", error.what());
        return 1;
    }
}
