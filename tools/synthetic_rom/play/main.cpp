// play_synthetic_game [image path]: the synthetic game image played on the port, for people
// without the game's ROM. Builds the image, writes it to the path named (else to
// "synthetic.z64" in the settings folder) unless it already is there, makes its made-up
// graphics microcode known to the renderer as F3DEX2, and starts the port with the image
// and "--game", so that the player lands in the game's front end. The program's switches
// (environment variables) apply as to VantorTrelic.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "image_placement.h"
#include "qev/app/port_main.h"
#include "qev/settings/config_folder.h"
#include "synthetic_game.h"
#include "synthetic_rom/image_microcode.h"
#include "synthetic_rom/synthetic_image.h"

namespace {

constexpr const char* usage =
    "usage: play_synthetic_game [image path]\n"
    "Plays the synthetic game image: writes it to [image path] (else to synthetic.z64 in the\n"
    "settings folder) unless it is there already, and starts the game with it.\n"
    "  --help   print this text\n";

struct Arguments {
    bool help = false;
    const char* image = nullptr;
    bool valid = true;
};

// Anything that looks like an option and is not one is refused, as is a second path: the
// port would take either for its own.
Arguments parse_arguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            arguments.help = true;
        } else if (argument.starts_with('-') || arguments.image != nullptr) {
            arguments.valid = false;
        } else {
            arguments.image = argv[i];
        }
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv, char** envp) {
    const Arguments arguments = parse_arguments(argc, argv);
    if (!arguments.valid) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (arguments.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    std::filesystem::path image_path;
    trelic::GameEntry game;
    try {
        // The image itself is not kept: the port reads it back from its file.
        const synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
        if (arguments.image != nullptr) {
            image_path = arguments.image;
        } else if (qev::config_dir_is_a_stand_in()) {
            // The port keeps no ROM copy in the current folder, and neither does this.
            std::fputs("play_synthetic_game: there is no settings folder to keep the image in; set HOME (or "
                       "LOCALAPPDATA) to a folder you can write to, or name a path for the image\n",
                       stderr);
            return 1;
        } else {
            image_path = synthetic_rom::play::default_image_path(qev::get_config_dir());
        }
        const synthetic_rom::play::Placement placement =
            synthetic_rom::play::place_image(image_path, image.bytes, arguments.image == nullptr);
        if (!placement.done) {
            std::fprintf(stderr, "play_synthetic_game: %s\n", placement.failure.c_str());
            return 1;
        }
        if (placement.written) {
            std::fprintf(stderr, "play_synthetic_game: wrote the synthetic image to %s\n", image_path.string().c_str());
        }
        game = synthetic_rom::play::synthetic_game(image.bytes);
        synthetic_rom::register_image_microcode();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "play_synthetic_game: %s\n", error.what());
        return 1;
    }

    const trelic::GameEntry entries[] = {game};
    std::string rom = image_path.string();
    std::string game_option = "--game";
    std::string game_id = synthetic_rom::play::mod_game_id;
    char* port_argv[] = {argv[0], rom.data(), game_option.data(), game_id.data(), nullptr};
    return qev::run_port(4, port_argv, envp, synthetic_rom::play::synthetic_port_games(entries));
}
