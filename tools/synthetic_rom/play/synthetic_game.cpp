/*
 * Builds the port's entry for the image by taking the general image entry and overriding its name
 * and ids, then pairs such entries with the section and overlay tables of the program's own
 * binding.
 */
#include "synthetic_game.h"

#include "game/binding/port_games.h"
#include "synthetic_rom/image_game_entry.h"

namespace synthetic_rom::play {

trelic::GameEntry synthetic_game(std::span<const uint8_t> image) {
    trelic::GameEntry game = image_game_entry(image);
    game.display_name = "Vantor Rally Grand Tour! (synthetic image)";
    game.game_id = "vantor.synthetic";
    game.mod_game_id = mod_game_id;
    return game;
}

qev::PortGames synthetic_port_games(std::span<const trelic::GameEntry> entries) {
    const qev::PortGames& program = game::binding::port_games();
    return {entries, program.sections, program.overlays};
}

} // namespace synthetic_rom::play
