/*
 * Sets up the guest memory and spy answers that the sprite module draws against, then reads back
 * the display list it wrote. SetUp comes first: it stores the list address in the pointer word,
 * which the GMGR spy hands out, and only then acquires SPRT. set_biases and the command readers
 * start from that state, and commands are taken from the span between a start address and the
 * pointer word's current value.
 */
#include "sprite_world.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"

namespace engine_test {

namespace sprite_world {

constexpr uint32_t list_bytes = 0x8000;
constexpr uint32_t texture_record_bytes = 40;
constexpr uint32_t gmgr_display_list_pointer = 2;
constexpr uint32_t gmgr_screen_height = 33;
constexpr uint32_t asset_load = 1;

/// A token file: the QZTX spy never reads it.
std::vector<uint8_t> texture_token_file() {
    return module_test::chunk_file(four_cc("QZTX"), {{four_cc("COMM"), {0, 0, 0, 0}}});
}

} // namespace sprite_world

std::vector<module_test::AssetFiles> SpriteWorld::asset_types() const {
    std::vector<module_test::ModuleSlot> textures(texture_ids_, sprite_world::texture_token_file());
    return {{four_cc("QZBT"), bitmap_files_}, {four_cc("QZTX"), textures}};
}

void SpriteWorld::SetUp() {
    EngineWorld::SetUp();
    list_ = alloc(sprite_world::list_bytes);
    pointer_word_ = alloc(8);
    ram.write_u32(pointer_word_, list_);
    const uint32_t pointer_word = pointer_word_;
    // The spy answers with the address of the pointer word, not of the list, so a caller can move
    // the write pointer in place and commands_from sees where it ended.
    spy_behaviours()[{four_cc("GMGR"), sprite_world::gmgr_display_list_pointer}] =
        [pointer_word](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, pointer_word); };
    spy_behaviours()[{four_cc("GMGR"), sprite_world::gmgr_screen_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 240);
    };
    sprt_ = acquire(four_cc("SPRT"));
    ASSERT_NE(sprt_, 0u);
}

uint32_t SpriteWorld::load_texture(uint32_t id, const TextureRecord& texture) {
    const uint32_t address = alloc(sprite_world::texture_record_bytes);
    ram.fill(address, sprite_world::texture_record_bytes, 0);
    const game::kit::GuestRecord record(rdram(), address);
    record.set_u32(0x0C, texture.texels);
    record.set_u16(0x14, static_cast<uint16_t>(id));
    record.set_u16(0x1C, texture.width);
    record.set_u16(0x1E, texture.height);
    record.set_u8(0x21, texture.palette_mode);
    record.set_u8(0x24, texture.texel_bits);
    // Each call replaces the loader's answer, so it is set before the acquire that consumes it.
    spy_behaviours()[{four_cc("QZTX"), sprite_world::asset_load}] = [address](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, address);
    };
    EXPECT_EQ(call(qzAssetAcquire, {four_cc("QZTX"), id}), address);
    return address;
}

void SpriteWorld::set_biases(float first_row, float before_first_tile, float after_it) {
    namespace state = game::engine::sprites::state;
    ram.write_f32(cell(state::position_bias0), first_row);
    ram.write_f32(cell(state::position_bias1), before_first_tile);
    ram.write_f32(cell(state::position_bias2), after_it);
}

std::vector<Command> SpriteWorld::commands_from(uint32_t from) {
    return commands_between(from, ram.read_u32(pointer_word_));
}

std::vector<Command> SpriteWorld::commands_between(uint32_t from, uint32_t to) {
    std::vector<Command> commands;
    // A command is two 32-bit words and the end is exclusive: a span of 0x18 bytes gives three
    // commands, an empty one none.
    for (uint32_t at = from; at < to; at += 8) {
        commands.emplace_back(ram.read_u32(at), ram.read_u32(at + 4));
    }
    return commands;
}

} // namespace engine_test
