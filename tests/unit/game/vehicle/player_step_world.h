#pragma once
// A world for the player's control and frame steps: the player world with one player
// created, and the modules these steps find through the main data (CONT, TEXT, GEOM,
// DGEO, rply, envm, batl, the AI drivers and the track data) as spies too. The spies
// answer as the neighbours would where the steps read their answers: the pad's buttons,
// presses, releases and stick, the motion state, the sound manager's two volume factors,
// the vectors' dot product, a picture's size, the screen's size; the asset directory
// answers the texture records a test puts there.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "player_world.h"

namespace vehicle_test {

/// The texture records qzAssetGet answers by id (0 for any other).
inline std::map<uint32_t, uint32_t>& step_textures() {
    static std::map<uint32_t, uint32_t> records;
    return records;
}
inline void step_asset_get(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const auto found = step_textures().find(args.word(1));
    const bool texture = args.word(0) == four_cc("QZTX") && found != step_textures().end();
    game::kit::return_unsigned(ctx, texture ? found->second : 0);
}

class PlayerStepWorld : public PlayerWorld {
protected:
    static std::set<uint32_t> step_neighbours() {
        std::set<uint32_t> tags = all_neighbours();
        tags.insert({four_cc("CONT"), four_cc("TEXT"), four_cc("GEOM"), four_cc("DGEO"), four_cc("rply"),
                     four_cc("envm"), four_cc("batl")});
        return tags;
    }
    static constexpr std::pair<uint32_t, uint32_t> step_published[] = {
        {four_cc("CONT"), plyr_words::controller}, {four_cc("TEXT"), plyr_words::texture_binding},
        {four_cc("GEOM"), plyr_words::geometry},   {four_cc("DGEO"), plyr_words::frame_vertices},
        {four_cc("rply"), plyr_words::replay},     {four_cc("envm"), plyr_words::environment_zones},
        {four_cc("batl"), plyr_words::battle}};
    static constexpr float volume_a = 0.5f;
    static constexpr float volume_b = 0.75f;

    explicit PlayerStepWorld(std::set<uint32_t> spied = step_neighbours()) : PlayerWorld(std::move(spied)) {
        main_segment_stand_ins_.push_back({game::main_segment::qzAssetGet_address, step_asset_get, true});
    }

    void SetUp() override {
        PlayerWorld::SetUp();
        step_textures().clear();
        for (const auto& [tag, word] : step_published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        load(players_);
        record_ = create(0);
        auto& behave = spy_behaviours();
        using game::kit::Arguments;
        behave[{four_cc("CONT"), plyr::cont_slot::get_buttons}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, buttons_);
        };
        behave[{four_cc("CONT"), plyr::cont_slot::is_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, (Arguments(rdram, ctx).word(1) & pressed_) != 0 ? 1 : 0);
        };
        behave[{four_cc("CONT"), plyr::cont_slot::is_released}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, (Arguments(rdram, ctx).word(1) & released_) != 0 ? 1 : 0);
        };
        behave[{four_cc("CONT"), plyr::cont_slot::get_stick}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_single(ctx, Arguments(rdram, ctx).word(1) == 0 ? stick_x_ : stick_y_);
        };
        behave[{four_cc("motn"), plyr::motn_slot::motion_state}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, ram.read_u16(Arguments(rdram, ctx).word(0) + motion::state));
        };
        behave[{four_cc("sndm"), plyr::sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, volume_a);
        };
        behave[{four_cc("sndm"), plyr::sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, volume_b);
        };
        behave[{four_cc("FVEC"), plyr::fvec_slot::dot}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            float sum = 0.0f;
            for (uint32_t k = 0; k < 3; ++k) {
                sum += float_at(args.word(0) + 4 * k) * float_at(args.word(1) + 4 * k);
            }
            game::kit::return_single(ctx, sum);
        };
        behave[{four_cc("TEXT"), plyr::text_slot::get_info}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            const auto size = picture_sizes_.find(args.word(0));
            if (size != picture_sizes_.end()) {
                ram.write_u32(args.word(2), static_cast<uint32_t>(size->second.first));
                ram.write_u32(args.word(3), static_cast<uint32_t>(size->second.second));
            }
        };
        behave[{four_cc("GMGR"), plyr::gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 320);
        };
        behave[{four_cc("GMGR"), plyr::gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 240);
        };
        ram.write_u32(plyr_globals::game_state, 5);
        put_floats(plyr_globals::frame_time, {0.125f});
        spy_calls().clear();
    }

    /// The AI drivers and the track data loaded, as spies.
    void with_ai_drivers() { ram.write_u32(plyr_words::ai_drivers, acquire(four_cc("aimd"))); }
    void with_track_data() { ram.write_u32(plyr_words::track, acquire(four_cc("tdta"))); }
    void set_motion_state(uint16_t value) { ram.write_u16(car_ + motion::state, value); }

    game::kit::CallResult control() { return plyr_call(plyr::slot::process_input, {record_}); }

    /// The sounds started through sndm's slot, as (handle, sound, volume) of a0, a1 and a3.
    struct Sound {
        uint32_t handle;
        uint32_t number;
        float volume;
        bool operator==(const Sound&) const = default;
    };
    std::vector<Sound> sounds(uint32_t slot) {
        std::vector<Sound> out;
        for (const SpyCall& c : calls_to(four_cc("sndm"), slot)) {
            out.push_back({c.word(0), c.word(1), c.single_word(3)});
        }
        return out;
    }

    int32_t players_ = 1;
    uint32_t record_ = 0;
    uint32_t buttons_ = 0, pressed_ = 0, released_ = 0;
    float stick_x_ = 0.0f, stick_y_ = 0.0f;
    std::map<uint32_t, std::pair<int32_t, int32_t>> picture_sizes_;
};

} // namespace vehicle_test
