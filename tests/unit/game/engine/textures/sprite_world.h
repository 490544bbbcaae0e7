#pragma once
// A world for the sprite module: SPRT and QZBT from the synthetic image (SPRT with its
// odd position biases), spies in the places of GMGR (the display-list pointer word and
// a 240-row screen), STAT and the texture loader QZTX, and an asset directory with the
// test's bitmap files and texture ids. A texture id is loaded through the QZTX spy,
// which hands out the QzTexture record the test made.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/textures/sprites.h"

namespace engine_test {

/// The QzTexture fields a sprite reads.
struct TextureRecord {
    uint32_t texels;
    uint16_t width;
    uint16_t height;
    uint8_t palette_mode;
    uint8_t texel_bits;
};

using Command = std::pair<uint32_t, uint32_t>;

class SpriteWorld : public EngineWorld {
protected:
    SpriteWorld() : EngineWorld({four_cc("GMGR"), four_cc("STAT"), four_cc("QZTX")}) {}

    std::vector<module_test::AssetFiles> asset_types() const override;
    void SetUp() override;

    /// Files of 'QZBT' ids 0, 1, ... (set before SetUp).
    std::vector<module_test::ModuleSlot> bitmap_files_;
    /// Number of 'QZTX' ids, each with a token file.
    uint32_t texture_ids_ = 4;

    /// Loads texture `id` as this record through the asset directory; the record's address.
    uint32_t load_texture(uint32_t id, const TextureRecord& texture);

    uint32_t cell(uint32_t offset) const { return image_of(four_cc("SPRT"), sprt_) + offset; }
    void set_biases(float first_row, float before_first_tile, float after_it);
    uint32_t record(int32_t index) { return ram.read_u32(cell(game::engine::sprites::state::pool)) + 84u * index; }
    uint32_t draw_record(int32_t index) { return record(index) + game::engine::sprites::sprite::draw; }
    game::kit::CallResult sprite_slot(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(sprt_, slot, words);
    }

    /// The commands from `from` up to the display-list pointer word's address.
    std::vector<Command> commands_from(uint32_t from);
    /// The commands between two addresses.
    std::vector<Command> commands_between(uint32_t from, uint32_t to);

    uint32_t sprt_ = 0;
    uint32_t list_ = 0;         // the frame's display list
    uint32_t pointer_word_ = 0; // GMGR's word that holds the write pointer
};

} // namespace engine_test
