#pragma once
// A world for the track modules: the engine world with the program's tdta, QZTT, QZVL,
// FVEC and MATH, FMTX's spy answering its identity, and spies for the utility module (which answers the heading angle,
// the vector blend and hands out the file module), the file module (which serves one
// placement file by name), the scene (which answers its scene record), the lights,
// the knockable objects and the battle module. The neighbours' tables stand in their
// qzModuleSlots words and tdta's own in word 54, as the game module and a track set-up
// leave them. The asset directory has the 'QZTT' and 'QZVL' files a fixture gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/battle/battle.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/file_reader.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_asset.h"
#include "game/tracks/volume_list_asset.h"
#include "game/world/scene.h"
#include "synthetic_rom/track_files.h"

namespace engine_test {

namespace tdta = game::tracks::track_data;
namespace track_files = synthetic_rom::track;

constexpr uint32_t tdta_tag = four_cc("tdta");
constexpr uint32_t track_asset_tag = four_cc("QZTT");
constexpr uint32_t volume_asset_tag = four_cc("QZVL");
constexpr uint32_t misc_tag = four_cc("misc");
constexpr uint32_t filr_tag = four_cc("filr");
constexpr uint32_t scen_tag = four_cc("scen");
constexpr uint32_t lght_tag = four_cc("lght");
constexpr uint32_t smak_tag = four_cc("smak");
constexpr uint32_t batl_tag = four_cc("batl");

/// The misc module's angle: atan2 of (a, b), 0.0 when both are tiny.
inline float misc_angle(float a, float b) {
    return std::abs(a) < 1.0e-6f && std::abs(b) < 1.0e-6f ? 0.0f : std::atan2(a, b);
}

/// The track of the examples: sections of 4, 2 and 5 segments of length 10 whose points
/// lie 10 apart along +y from the origin, forward +y, side +x, up +z, width 8.
inline track_files::TrackLayout ladder_track(std::vector<uint32_t> counts = {4, 2, 5}) {
    track_files::TrackLayout layout;
    uint32_t first = 0;
    for (const uint32_t count : counts) {
        layout.sections.push_back({first, count});
        for (uint32_t k = 0; k < count; ++k) {
            const float y = 10.0f * static_cast<float>(first + k);
            layout.segments.push_back({{0, 0, 1}, {0, y, 0}, {0, 1, 0}, {1, 0, 0}, 10.0f, 8.0f});
        }
        first += count;
    }
    return layout;
}

class TrackWorld : public EngineWorld {
protected:
    TrackWorld() : EngineWorld({misc_tag, filr_tag, scen_tag, lght_tag, smak_tag, batl_tag}) {}
    /// A world with the given spies besides the file, scene, lights, knockables and battle modules'.
    explicit TrackWorld(std::set<uint32_t> spied) : EngineWorld(with_neighbour_spies(std::move(spied))) {}

    /// The directory's 'QZTT' and 'QZVL' files, then the world; a fixture sets the files
    /// before calling it.
    void SetUp() override {
        assets_ = {{track_asset_tag, tracks_}, {volume_asset_tag, volumes_}};
        EngineWorld::SetUp();
        behave_as_neighbours();
        for (const auto& [tag, word] : {std::pair{four_cc("FMTX"), tdta::module_words::float_matrices},
                                        {four_cc("FVEC"), tdta::module_words::vectors},
                                        {misc_tag, tdta::module_words::utility},
                                        {scen_tag, tdta::module_words::scene},
                                        {lght_tag, tdta::module_words::scene_lights},
                                        {smak_tag, tdta::module_words::knockables},
                                        {batl_tag, tdta::module_words::battle}}) {
            const uint32_t table = acquire(tag);
            ASSERT_NE(table, 0u);
            ram.write_u32(word, table);
        }
        scene_record_ = alloc(0x20);
        for (uint32_t k = 0; k < 0x20; k += 4) {
            ram.write_u32(scene_record_ + k, 0);
        }
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u8(scene_record_ + game::world::scene::scene_record::track_tag + k,
                         static_cast<uint8_t>(track_files::course_tag[k]));
        }
        ram.write_u8(scene_record_ + game::world::scene::scene_record::track_kind, 3);
        // The scene's slot 11 holds its record's address.
        ram.write_u32(ram.read_u32(tdta::module_words::scene) + 4 * game::world::scene::slot::scene_record,
                      scene_record_);
        load_module();
    }

    /// Acquires tdta (at a new address each time) and keeps its table in trackDataSlot.
    void load_module() {
        module_ = acquire(tdta_tag);
        ASSERT_NE(module_, 0u);
        ram.write_u32(tdta::module_words::track_data, module_);
    }
    void unload_module() {
        release(tdta_tag);
        ram.write_u32(tdta::module_words::track_data, 0);
    }

    game::kit::CallResult tdta_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(module_, slot, words);
    }
    /// A slot that answers a TrackKey through a result word.
    uint32_t key_call(uint32_t slot, uint32_t argument) {
        const uint32_t out = alloc(8);
        tdta_call(slot, {out, argument});
        const uint32_t key = ram.read_u32(out);
        call(qzMemFree, {out});
        return key;
    }
    /// The cell at an image offset of the loaded tdta.
    uint32_t cell(uint32_t offset) { return ram.read_u32(tdta::module.address_of(offset)); }
    float cell_f32(uint32_t offset) { return float_at(tdta::module.address_of(offset)); }
    float scale() { return cell_f32(tdta::state::moved_fraction_scale); }

    void load_track(uint32_t id) { tdta_call(tdta::slot::load_track, {id}); }

    /// A TrackPos of the test's own, at `key` with the given fraction, distance and lateral.
    uint32_t new_pos(uint32_t key = 0, uint16_t fraction = 0, float distance = 0.0f, float lateral = 0.0f) {
        const uint32_t pos = alloc(tdta::track_pos::size);
        ram.write_u32(pos + tdta::track_pos::key, key);
        put_floats(pos + tdta::track_pos::distance, {distance, lateral});
        ram.write_u16(pos + tdta::track_pos::fraction, fraction);
        ram.write_u16(pos + 0xE, 0xBEEF);
        return pos;
    }
    uint32_t pos_key(uint32_t pos) { return ram.read_u32(pos + tdta::track_pos::key); }
    float pos_distance(uint32_t pos) { return float_at(pos + tdta::track_pos::distance); }
    float pos_lateral(uint32_t pos) { return float_at(pos + tdta::track_pos::lateral); }
    uint16_t pos_fraction(uint32_t pos) { return ram.read_u16(pos + tdta::track_pos::fraction); }

    uint32_t vec3(float x, float y, float z) {
        const uint32_t v = alloc(12);
        put_floats(v, {x, y, z});
        return v;
    }
    void move(uint32_t pos, float distance, uint32_t world = 0) {
        tdta_call(tdta::slot::update_pos, {pos, bits(distance), world});
    }

    /// The placement file the file module serves under the course's name.
    std::vector<uint8_t> placement_ =
        track_files::placement_bytes(track_files::course_placement(track_files::synthetic_course()));
    std::vector<module_test::ModuleSlot> tracks_;
    std::vector<module_test::ModuleSlot> volumes_;
    uint32_t module_ = 0;
    uint32_t scene_record_ = 0;
    size_t placement_read_ = 0;
    int placement_opens_ = 0;

private:
    static std::set<uint32_t> with_neighbour_spies(std::set<uint32_t> spied) {
        spied.insert({filr_tag, scen_tag, lght_tag, smak_tag, batl_tag});
        return spied;
    }

    void behave_as_neighbours() {
        namespace misc_slot = game::front_end::utility::slot;
        namespace filr_slot = game::front_end::file_reader::slot;
        auto& b = spy_behaviours();
        b[{four_cc("FMTX"), game::engine::float_matrices::slot::identity}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = game::kit::Arguments(rdram, ctx).word(0);
            for (uint32_t k = 0; k < 16; ++k) {
                game::kit::guest_put_f32(rdram, m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
            }
        };
        b[{misc_tag, misc_slot::atan2}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_single(ctx, misc_angle(args.single(0), args.single(1)));
        };
        b[{misc_tag, misc_slot::vec3_lerp}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const float t = std::bit_cast<float>(args.word(3));
            for (uint32_t k = 0; k < 12; k += 4) {
                const float a = game::kit::guest_f32(rdram, args.word(1) + k);
                const float c = game::kit::guest_f32(rdram, args.word(2) + k);
                game::kit::guest_put_f32(rdram, args.word(0) + k, a * (1.0f - t) + c * t);
            }
        };
        b[{misc_tag, misc_slot::acquire_file_reader}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, game::kit::acquire_module(rdram, ctx, filr_tag));
        };
        b[{misc_tag, misc_slot::release_file_reader}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::release_module(rdram, ctx, filr_tag);
        };
        b[{filr_tag, filr_slot::open}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t name = game::kit::Arguments(rdram, ctx).word(0);
            std::string text;
            for (uint32_t k = 0; game::kit::guest_u8(rdram, name + k) != 0; ++k) {
                text += static_cast<char>(game::kit::guest_u8(rdram, name + k));
            }
            const bool found = text == track_files::placement_file_name() && !placement_.empty();
            placement_read_ = 0;
            placement_opens_ += found ? 1 : 0;
            game::kit::return_signed(ctx, found ? 2 : -1);
        };
        b[{filr_tag, filr_slot::read}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            uint32_t k = 0;
            for (; k < args.word(2) && placement_read_ < placement_.size(); ++k) {
                game::kit::guest_put_u8(rdram, args.word(1) + k, placement_[placement_read_++]);
            }
            game::kit::return_signed(ctx, k == args.word(2) ? 0 : 1);
        };
    }
};

} // namespace engine_test
