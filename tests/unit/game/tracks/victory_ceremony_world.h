/*
 * Sets up guest memory and recording spies so that the ceremony module can be run alone and its
 * requests to its neighbours compared. SetUp fills the slot words with acquired handles and gives
 * some spy slots fixed results; load writes the settings and acquires the ceremony; update,
 * draw_fade and routine then run its code. What that code asks for lands in spy_calls(), the asset
 * list and three matrix lists, while cell, cell_f32 and scene_f32 read its own state back. load
 * has to come before update and draw_fade, which go through the table_ it stores.
 */
#pragma once
// A world for the victory ceremony: the engine world with vict loaded from the synthetic
// image (its odd bounds, steps, rates and staging records in its data), the program's
// FMTX doing the matrix work, and every other module it calls as a spy in its word of
// the main data's module slot table (cara, which it acquires, too; the graphics
// manager behind FMTX as well). The camera spy makes
// a camera record with its environment id, the car spy car records; the matrices handed
// to the camera, the platform and the cars are copied at the moment of the call.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/boot.h"
#include "game/tracks/victory_ceremony.h"

namespace engine_test {

namespace victory_ceremony_world {

namespace vict = game::tracks::victory_ceremony;

using Matrix = std::array<float, 16>;

/// The assets the ceremony acquired, in order (type, id).
inline std::vector<std::pair<uint32_t, uint32_t>>& acquired_assets() {
    // A function-local static in an inline function is one object for the whole test program, so
    // entries outlive a test until SetUp clears them.
    static std::vector<std::pair<uint32_t, uint32_t>> assets;
    return assets;
}

// A free function has no fixture to write to, hence the shared list. It records its first two
// argument words and hands 0 back to the ceremony.
inline void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    acquired_assets().emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0);
}

} // namespace victory_ceremony_world

// GoogleTest builds a new fixture for each test, so the counters and matrix lists below start at
// zero and empty without being reset.
class VictoryCeremonyWorld : public EngineWorld {
protected:
    using Matrix = victory_ceremony_world::Matrix;
    static constexpr uint32_t environment_id = 0x51;
    // Object numbers run 40, 41, ... and emitter numbers 17, 18, ..., so a number in a recorded
    // call shows which spy gave it out; the two ranges would meet at the 24th one-shot sound.
    static constexpr uint32_t first_object = 40;
    static constexpr uint32_t first_emitter = 17;
    // The two scales differ, so a mix-up of them changes the result, and both are exact in binary
    // (3/4 and 9/16), so passing them through a float loses nothing.
    static constexpr float scale_a = 0.75f;
    static constexpr float scale_b = 0.5625f;

    VictoryCeremonyWorld()
        : EngineWorld({four_cc("cara"), four_cc("camm"), four_cc("scrn"), four_cc("DOBJ"), four_cc("JANM"),
                       four_cc("UENV"), four_cc("rply"), four_cc("STAT"), four_cc("GEOM"), four_cc("ggui"),
                       four_cc("ugui"), four_cc("misc"), four_cc("sndm"), four_cc("EMIT"), four_cc("GMGR")}) {
        // FMTX is missing from the spy list above because its real code runs here; that way the
        // recorded matrices hold computed values.
        use_program_float_matrices();
        main_segment_stand_ins_ = {
            {game::main_segment::qzAssetAcquire_address, victory_ceremony_world::asset_acquire, true}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        victory_ceremony_world::acquired_assets().clear();
        namespace words = game::tracks::victory_ceremony::slot_words;
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("DOBJ"), words::display_objects}, {four_cc("EMIT"), words::emitters},      {four_cc("UENV"), words::environment},
            {four_cc("FMTX"), words::float_matrices},  {four_cc("JANM"), words::joint_animation}, {four_cc("GEOM"), words::geometry},
            {four_cc("STAT"), words::render_state},    {four_cc("ugui"), words::gui_toolkit},   {four_cc("ggui"), words::developer_menu},
            {four_cc("sndm"), words::sound_manager},   {four_cc("camm"), words::camera},        {four_cc("misc"), words::utility},
            {four_cc("scrn"), words::screen_layout},   {four_cc("rply"), words::replay}};
        // The handles must be in their words before load, since the ceremony finds these
        // neighbours there. A failed assertion leaves SetUp at once, and GoogleTest then skips the
        // test body.
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << tag;
            ram.write_u32(word, handle);
        }
        camera_ = alloc(0x240);
        ram.write_u32(camera_ + game::car::camera::record::env_id, environment_id);
        cars_[0] = alloc(0x410);
        cars_[1] = alloc(0x410);
        ram.write_u32(settings(0x08), static_cast<uint32_t>(-1));
        ram.write_u32(settings(0x0C), 0);

        auto& behave = spy_behaviours();
        behave[{four_cc("camm"), game::car::camera::slot::create}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, camera_);
        };
        // The two records are handed out in turn: the first call gets cars_[0], the second
        // cars_[1], and a third gets cars_[0] again.
        behave[{four_cc("cara"), game::car::car::slot::create_car}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cars_[cars_made_++ % 2]);
        };
        behave[{four_cc("DOBJ"), game::engine::display_objects::slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, first_object + objects_made_++);
        };
        // buttons_ is read when the call happens, so a test can change it between two updates.
        behave[{four_cc("rply"), game::car::replay::slot::buttons}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, buttons_);
        };
        namespace sndm_slot = game::engine::sound_manager::slot;
        behave[{four_cc("sndm"), sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, scale_a);
        };
        behave[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, scale_b);
        };
        behave[{four_cc("sndm"), sndm_slot::play_one_shot}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, first_emitter + one_shots_++);
        };
        // The matrices are the caller's temporaries: copied while the call lasts.
        behave[{four_cc("camm"), game::car::camera::slot::set_view_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            camera_matrices_.push_back(matrix_at(game::kit::Arguments(rdram, ctx).word(1)));
        };
        // Argument word 0 is kept as the object's number beside the copy, and word 2 is the
        // address of the matrix.
        behave[{four_cc("DOBJ"), game::engine::display_objects::slot::set_joint_matrix}] =
            [this](uint8_t* rdram, trelic_context* ctx) {
                const game::kit::Arguments args(rdram, ctx);
                object_matrices_.emplace_back(args.word(0), matrix_at(args.word(2)));
            };
        behave[{four_cc("cara"), game::car::car::slot::set}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // After the car in word 0 the arguments are key and value pairs, ended by a zero key.
            // Keys are looked for at words 1, 3, ... 11, so at most six pairs are read even if no
            // zero comes; a zero value does not end the list.
            for (uint32_t n = 1; n < 12 && args.word(n) != 0; n += 2) {
                if (args.word(n) == game::tracks::victory_ceremony::car_matrix_key) {
                    car_matrices_.emplace_back(args.word(0), matrix_at(args.word(n + 1)));
                }
            }
        };
    }

    static uint32_t settings(uint32_t field) { return game::main_segment::game_globals::record + field; }

    /// Loads the ceremony at `difficulty` (the state change into it).
    void load(uint32_t difficulty, uint32_t character_choice = 1) {
        // Both settings are written before the module is acquired, so that code run by the acquire
        // already sees them.
        ram.write_u32(settings(0x180), difficulty);
        ram.write_u32(settings(0x174), character_choice);
        table_ = acquire(game::tracks::victory_ceremony::module.tag());
        // A failure here returns from load but not from the test that called it, which would go on
        // with a table_ of 0.
        ASSERT_NE(table_, 0u);
    }
    void update() { call_slot(table_, game::tracks::victory_ceremony::slot::update); }
    void draw_fade() { call_slot(table_, game::tracks::victory_ceremony::slot::draw_fade); }
    void set_frame_time(float seconds) { put_floats(settings(0x80), {seconds}); }
    // Reaches a routine by its offset in the module instead of through a slot of table_; `words`
    // become its arguments.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, game::tracks::victory_ceremony::module.address_of(offset), words);
    }

    uint32_t cell(uint32_t offset) { return ram.read_u32(game::tracks::victory_ceremony::module.address_of(offset)); }
    float cell_f32(uint32_t offset) { return float_at(game::tracks::victory_ceremony::module.address_of(offset)); }
    void set_cell_f32(uint32_t offset, float value) { put_floats(game::tracks::victory_ceremony::module.address_of(offset), {value}); }
    // Reads the image's own word, not the module's memory, so it still gives the starting value
    // after set_cell_f32 or the ceremony has changed the cell.
    float image_f32(uint32_t offset) { return std::bit_cast<float>(image_word(game::tracks::victory_ceremony::module.tag(), offset)); }
    /// A field of the current staging record.
    float scene_f32(uint32_t field) { return float_at(cell(game::tracks::victory_ceremony::state::scene) + field); }

    Matrix matrix_at(uint32_t address) {
        Matrix m{};
        for (uint32_t k = 0; k < 16; ++k) {
            // Sixteen consecutive floats, 64 bytes in all, are copied into a host array, which
            // later writes to guest memory cannot change.
            m[k] = float_at(address + 4 * k);
        }
        return m;
    }

    /// "tag.slot" of every spy call from `first` on (the graphics manager's, FMTX's own, left out).
    std::vector<std::string> call_names(size_t first = 0) {
        std::vector<std::string> names;
        for (size_t k = first; k < spy_calls().size(); ++k) {
            const SpyCall& c = spy_calls()[k];
            if (c.tag == four_cc("GMGR")) {
                continue;
            }
            // The tag holds its first character in the top byte; the closing 0 ends the string.
            // Slot 3 of camm becomes "camm.3".
            const char name[5] = {char(c.tag >> 24), char(c.tag >> 16), char(c.tag >> 8), char(c.tag), 0};
            names.push_back(std::string(name) + "." + std::to_string(c.slot));
        }
        return names;
    }

    uint32_t table_ = 0;
    uint32_t camera_ = 0;
    uint32_t cars_[2] = {};
    uint32_t cars_made_ = 0;
    uint32_t objects_made_ = 0;
    uint32_t one_shots_ = 0;
    uint32_t buttons_ = 0;
    std::vector<Matrix> camera_matrices_;
    std::vector<std::pair<uint32_t, Matrix>> object_matrices_;
    std::vector<std::pair<uint32_t, Matrix>> car_matrices_;
};

} // namespace engine_test
