#pragma once
// A world for the texture modules: the engine world with the program's CBCK, TEXT, QZTX
// and QZTP, the graphics manager as a spy that hands out a display list and the
// frame-opening callback list (made with the real CBCK), and the texture-sequence
// modules TSEQ and QZTS as spies that answer as a test sets them. The asset directory
// has 'QZTX' ids with the files a fixture gives, 'QZTS' ids without files and 'QZTP' ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_world.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/textures/texture_neighbour_slots.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "synthetic_rom/texture_asset_builder.h"

namespace engine_test {

constexpr uint32_t texture_tag = four_cc("QZTX");
constexpr uint32_t sequence_asset_tag = four_cc("QZTS");
constexpr uint32_t link_tag = four_cc("QZTP");

class TextureWorld : public EngineWorld {
protected:
    TextureWorld() : EngineWorld({four_cc("GMGR"), four_cc("TSEQ"), four_cc("QZTS")}) {}

    /// The directory's 'QZTX', 'QZTS' and 'QZTP' files, then the world; a fixture sets
    /// the files before calling it.
    void SetUp() override {
        assets_ = {{texture_tag, textures_}, {sequence_asset_tag, sequences_}, {link_tag, links_}};
        EngineWorld::SetUp();
        const uint32_t callbacks = acquire(four_cc("CBCK"));
        ASSERT_NE(callbacks, 0u);
        frame_list_ = call_slot(callbacks, game::engine::callback_lists::slot::create, {8}).v0;
        list_cell_ = alloc(8);
        list_start_ = alloc(list_bytes);
        ram.write_u32(list_cell_, list_start_);
        const uint32_t cell = list_cell_, frame_list = frame_list_;
        spy_behaviours()[{four_cc("GMGR"), game::engine::graphics_manager::slot::get_list_cursor}] =
            [cell](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, cell); };
        spy_behaviours()[{four_cc("GMGR"), game::engine::graphics_manager::slot::get_callback_list}] =
            [frame_list](uint8_t* rdram, trelic_context* ctx) {
                game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) == 1 ? frame_list : 0);
            };
        // No playback slot is free unless a test says otherwise.
        answer(four_cc("TSEQ"), game::engine::textures::sequence_slot::alloc, 0xFF);
        answer(four_cc("QZTS"), game::engine::textures::sequence_asset_slot::first_texture, 0xFFF);
    }

    /// A spy slot that returns `value`.
    void answer(uint32_t tag, uint32_t slot, uint32_t value) {
        spy_behaviours()[{tag, slot}] = [value](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, value);
        };
    }

    /// Runs the frame-opening callback list, as the graphics manager does when a frame begins.
    void start_frame() { call_slot(get(four_cc("CBCK")), game::engine::callback_lists::slot::run, {frame_list_, 0}); }

    uint32_t list_cursor() const { return ram.read_u32(list_cell_); }
    /// The commands appended since `from`.
    std::vector<std::pair<uint32_t, uint32_t>> commands_since(uint32_t from) const {
        std::vector<std::pair<uint32_t, uint32_t>> list;
        for (uint32_t at = from; at < list_cursor(); at += 8) {
            list.emplace_back(ram.read_u32(at), ram.read_u32(at + 4));
        }
        return list;
    }

    uint32_t texture_data(uint32_t id) { return call(qzAssetGet, {texture_tag, id}); }
    uint32_t acquire_texture(uint32_t id) { return call(qzAssetAcquire, {texture_tag, id}); }
    void release_texture(uint32_t id) { call(qzAssetRelease, {texture_tag, id}); }

    static constexpr uint32_t list_bytes = 0x4000;
    std::vector<module_test::ModuleSlot> textures_;
    std::vector<module_test::ModuleSlot> sequences_{std::nullopt, std::nullopt, std::nullopt};
    std::vector<module_test::ModuleSlot> links_;
    uint32_t frame_list_ = 0;
    uint32_t list_cell_ = 0;
    uint32_t list_start_ = 0;
};

/// A still texture of one level and its own id: 16-bit texels, a load list that opens
/// with its texture-enable command and loads its block, no palettes, no alpha compare.
inline synthetic_rom::TextureAsset plain_texture(uint16_t id, uint32_t texel_bytes = 64) {
    synthetic_rom::TextureAsset t;
    for (uint32_t i = 0; i < texel_bytes; ++i) {
        t.texels.push_back(static_cast<uint8_t>(i * 13 + id));
    }
    t.commands = {{0xD7000002u, 0x80008000u}, {0xFD100000u, 0x00000000u}, {0xE6000000u, 0},
                  {0xF3000000u, 0x0707F800u}, {0xDF000000u, 0}};
    t.flags = id;
    t.width = 16;
    t.height = 2;
    return t;
}

} // namespace engine_test
