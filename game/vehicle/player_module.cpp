// The player module's start and stop: the entry registers the exports, takes the speed
// scale from the data, acquires motn, cara and resu, registers the four profiling
// sections, acquires the HUD's textures and fonts, lays out the HUD positions for one
// or two players and resets the module's sound handles; the shutdown stops them.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace game::vehicle::player {

const kit::GuestModule module(kit::four_cc("plyr"), routines(), code_bytes, exports);

// QUIRK: the shutdown releases none of them, as the game's does not.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("motn"), state::motion_module},
                                             {kit::four_cc("cara"), state::car_module},
                                             {kit::four_cc("resu"), state::results_module}};
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::vehicle::player

namespace player_module_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;

constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t font_type = kit::four_cc("QZFT");
/// Textures the entry acquires by number.
constexpr uint32_t score_picture = 46;
constexpr uint32_t solo_texture_c = 54;
constexpr uint32_t scene_variant_texture = 1357;
constexpr uint32_t label_texture = 55;
constexpr uint32_t third_label = 45;
constexpr uint32_t hud_texture = 73;
constexpr uint32_t fonts[] = {3, 7, 8};
/// The byte count of the one-player buffer: the u16 at this offset of the texture.
constexpr uint32_t texture_buffer_bytes = 0x1A;

/// The HUD positions the entry writes, by table, for one player and for two.
struct HudPositions {
    uint32_t table;
    int16_t solo[2];
    int16_t pair[2][2];
};
constexpr HudPositions hud_positions[] = {
    {state::hud_panel, {235, 36}, {{235, 133}, {235, 30}}},
    {state::hud_speed, {25, 188}, {{24, 189}, {24, 18}}},
    {state::hud_score, {26, 20}, {{0, 0}, {0, 0}}},
    {state::hud_position, {232, 19}, {{236, 121}, {236, 17}}},
    {state::hud_lap, {236, 173}, {{238, 176}, {238, 73}}},
    {state::hud_time, {208, 199}, {{209, 201}, {209, 98}}},
    {state::hud_unused, {127, 22}, {{127, 124}, {127, 20}}},
};

/// The module's eight sound handles, in the order the entry resets and the shutdown stops them.
constexpr uint32_t sound_order[] = {1, 2, 0, 3, 4, 5, 6, 7};

uint32_t acquire_texture(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    return kit::engine_asset_acquire(rdram, ctx, texture_type, id);
}

void register_profiling(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s) {
    struct Section {
        uint32_t name;
        uint32_t slot;
    };
    constexpr Section sections[] = {{state::profile_name_0, state::profile_slot_0},
                                    {state::profile_name_1, state::profile_slot_2},
                                    {state::profile_name_2, state::profile_slot_1},
                                    {state::profile_name_3, state::profile_slot_3}};
    for (const Section& section : sections) {
        s.set_s32(section.slot, kit::engine_profile_add(rdram, ctx, module.address_of(section.name)));
    }
}

void acquire_solo_resources(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s) {
    const uint32_t sizing = acquire_texture(rdram, ctx, s.u32(state::solo_texture_a));
    acquire_texture(rdram, ctx, s.u32(state::solo_texture_b));
    acquire_texture(rdram, ctx, solo_texture_c);
    // MENDED: without its texture (an id the directory lacks) the game read the size at
    // address 0x1A and allocated by it; no buffer is made then.
    if (sizing == 0) {
        return;
    }
    const uint32_t bytes = kit::guest_u16(rdram, sizing + texture_buffer_bytes);
    const uint32_t buffer = kit::engine_heap_allocate(rdram, ctx, bytes);
    s.set_u32(state::solo_buffer, buffer);
    // MENDED: an exhausted heap gave 0, which the game cleared from address 0 on.
    if (buffer != 0) {
        kit::engine_fill_memory(rdram, ctx, buffer, 0, bytes);
    }
}

void acquire_hud_resources(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s) {
    const int32_t variant = kit::guest_s32(rdram, scene_record(rdram) + scene_field::variant);
    if (variant >= 0) {
        acquire_texture(rdram, ctx,
                        s.u32(state::scene_variant_rows + state::scene_variant_row_bytes * static_cast<uint32_t>(variant)));
        acquire_texture(rdram, ctx, scene_variant_texture);
    }
    const uint32_t text_set = 4 * kit::guest_word(rdram, globals::text_set);
    acquire_texture(rdram, ctx, label_texture);
    acquire_texture(rdram, ctx, s.u32(state::label_textures_a + text_set));
    acquire_texture(rdram, ctx, s.u32(state::label_textures_b + text_set));
    acquire_texture(rdram, ctx, third_label);
    acquire_texture(rdram, ctx, s.u32(state::label_textures_c + text_set));
    for (const uint32_t font : fonts) {
        kit::engine_asset_acquire(rdram, ctx, font_type, font);
    }
    acquire_texture(rdram, ctx, hud_texture);
    acquire_texture(rdram, ctx, s.u32(state::start_textures));
    acquire_texture(rdram, ctx, s.u32(state::start_textures + 4));
}

void lay_out_hud(const kit::GuestRecord& s, int32_t players) {
    for (const HudPositions& table : hud_positions) {
        if (players == 1) {
            s.set_u16(table.table, static_cast<uint16_t>(table.solo[0]));
            s.set_u16(table.table + 2, static_cast<uint16_t>(table.solo[1]));
        } else {
            for (uint32_t p = 0; p < 2; ++p) {
                s.set_u16(table.table + 4 * p, static_cast<uint16_t>(table.pair[p][0]));
                s.set_u16(table.table + 4 * p + 2, static_cast<uint16_t>(table.pair[p][1]));
            }
        }
    }
}

void for_each_module_sound(uint8_t* rdram, trelic_context* ctx, uint32_t sndm_slot_number) {
    for (const uint32_t k : sound_order) {
        slot_call(rdram, ctx, module_words::sound_manager, sndm_slot_number,
                  {module.address_of(state::module_sounds + state::sound_handle_bytes * k)});
    }
}

TRELIC_FUNC void plyr_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_f32(state::speed_scale, s.f32(state::speed_scale_at_load));
    neighbours.acquire_all(rdram, ctx);
    register_profiling(rdram, ctx, s);

    const int32_t players = kit::guest_s32(rdram, globals::players);
    if (game_mode_2(rdram) && players == 1) {
        acquire_texture(rdram, ctx, score_picture);
    }
    if (players == 1) {
        acquire_solo_resources(rdram, ctx, s);
    }
    acquire_hud_resources(rdram, ctx, s);
    if (players == 1 || players == 2) {
        lay_out_hud(s, players);
    }
    for_each_module_sound(rdram, ctx, sndm_slot::init_handle);
}

TRELIC_FUNC void plyr_moduleShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for_each_module_sound(rdram, ctx, sndm_slot::stop_handle);
}

} // namespace player_module_cpp
