#pragma once
// The camera module on the engine world: the program's FMTX, FVEC, MATH, QUAT, grph and
// misc beneath it (with the image's uneven constants), spies for every other neighbour at
// its word of the module slot table. The spies answer as far as the camera needs: CHAN
// numbers its channels, the scene hands out a record whose default fog it copies, the
// replay pad words come from the fixture's per-player buttons. A car is a CarVisual
// record the test writes (its body matrix, velocity, state), under the car module's spy.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/car/replay.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/view_channels.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "game/world/scene.h"

namespace camera_world {

using namespace engine_test;
namespace camm = game::car::camera;
namespace rec = camm::record;
namespace preset = camm::preset;
namespace chan_slot = game::engine::view_channels::slot;
namespace rply_slot = game::car::replay::slot;
namespace misc_slot = game::front_end::utility::slot;

constexpr uint32_t chan_tag = four_cc("CHAN");
constexpr uint32_t scen_tag = four_cc("scen");
constexpr uint32_t rply_tag = four_cc("rply");
constexpr uint32_t cara_tag = four_cc("cara");
constexpr uint32_t sndm_tag = four_cc("sndm");
constexpr uint32_t isct_tag = four_cc("isct");
constexpr uint32_t terr_tag = four_cc("TERR");
constexpr uint32_t uenv_tag = four_cc("UENV");
constexpr uint32_t envm_tag = four_cc("envm");
constexpr uint32_t tdta_tag = four_cc("tdta");

/// Each spied neighbour with its word of the module slot table.
struct Neighbour {
    uint32_t tag;
    uint32_t word;
};
inline constexpr Neighbour spied_neighbours[] = {
    {chan_tag, camm::neighbour_words::channels},
    {uenv_tag, camm::neighbour_words::environment},
    {terr_tag, camm::neighbour_words::terrain},
    {four_cc("DOBJ"), camm::neighbour_words::display_objects},
    {four_cc("SORT"), camm::neighbour_words::sort_layers},
    {scen_tag, camm::neighbour_words::scene},
    {rply_tag, camm::neighbour_words::replay},
    {four_cc("UDBG"), camm::neighbour_words::debug_display},
    {four_cc("ggui"), camm::neighbour_words::developer_menu},
    {four_cc("FXFX"), camm::neighbour_words::sprite_effects},
    {sndm_tag, camm::neighbour_words::sound_manager},
    {four_cc("caud"), camm::neighbour_words::car_audio},
    {four_cc("expl"), camm::neighbour_words::explosions},
    {envm_tag, camm::neighbour_words::environment_zones},
    {tdta_tag, camm::neighbour_words::track_data},
    {four_cc("ugui"), camm::neighbour_words::gui_toolkit},
    {isct_tag, camm::neighbour_words::collision},
    {four_cc("TEXT"), camm::neighbour_words::textures},
};
/// The program's modules the camera computes with, at their words.
inline constexpr Neighbour real_neighbours[] = {
    {four_cc("FMTX"), camm::neighbour_words::float_matrices}, {four_cc("FVEC"), camm::neighbour_words::vectors},
    {four_cc("MATH"), camm::neighbour_words::scalar_math},    {four_cc("misc"), camm::neighbour_words::utility},
    {four_cc("grph"), camm::neighbour_words::curves},
    {four_cc("QUAT"), game::front_end::utility::neighbours::quaternions}, // misc's matrix blend
};

inline std::set<uint32_t> spied_tags() {
    std::set<uint32_t> tags = {cara_tag, four_cc("GMGR"), four_cc("QZMD"), four_cc("plyr")};
    for (const Neighbour& n : spied_neighbours) {
        tags.insert(n.tag);
    }
    return tags;
}

/// A row-major 4x4 matrix of doubles (row vectors, translation in row 3).
using Matrix = std::array<double, 16>;

inline Matrix identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
/// The matrix of a car at `position` heading `yaw` (its forward axis turned from +y about z).
inline Matrix car_matrix(std::array<double, 3> position, double yaw) {
    const double c = std::cos(yaw), s = std::sin(yaw);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, position[0], position[1], position[2], 1};
}
/// a x b, a's rows applied first (the local operations premultiply).
inline Matrix product(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                r[4 * i + j] += a[4 * i + k] * b[4 * k + j];
            }
        }
    }
    return r;
}
/// The right-handed rotation by `angle` about the x, y or z axis, as rows (row vectors).
inline Matrix rotation(double angle, char axis) {
    const double c = std::cos(angle), s = std::sin(angle);
    switch (axis) {
    case 'x': return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
    case 'y': return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    default: return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    }
}
inline Matrix translation(double x, double y, double z) {
    Matrix r = identity();
    r[12] = x;
    r[13] = y;
    r[14] = z;
    return r;
}

/// What MATH's random source answers in these worlds (its routine stands in).
inline float scripted_random = 0.5f;
inline void answer_scripted_random(uint8_t*, trelic_context* ctx) {
    ctx->f0.fl = scripted_random;
}

class CameraWorld : public EngineWorld {
protected:
    explicit CameraWorld(std::set<uint32_t> spied = spied_tags()) : EngineWorld(std::move(spied)) {
        use_program_float_matrices();
        module_stand_ins_.push_back(
            {four_cc("MATH"), game::engine::scalar_math::qzMathRandom_offset, answer_scripted_random});
    }

    /// Two model files whose records the QZMD spy makes, with the flag bytes of `model_flags`.
    std::vector<module_test::AssetFiles> asset_types() const override {
        return {{four_cc("QZMD"), {std::vector<uint8_t>(16, 0), std::vector<uint8_t>(16, 0)}}};
    }
    std::array<uint8_t, 2> model_flags{};

    void SetUp() override {
        EngineWorld::SetUp();
        scripted_random = 0.5f;
        scene_ = alloc(0x100);
        game::kit::fill_guest_bytes(rdram(), scene_, 0x100, 0);
        ram.write_u8(scene_ + camm::foreign::scene_environment, 0xFF);
        auto& behave = spy_behaviours();
        // CHAN's count of channels (for the modules that size tables by it at their entry).
        behave[{chan_tag, chan_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            if (args.word(1) == game::engine::view_channels::key::count) {
                game::kit::guest_word(rdram, args.word(2)) = camm::state::table_channels;
            }
        };
        behave[{scen_tag, game::world::scene::slot::copy_atmosphere}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::copy_guest_bytes(rdram, args.word(0), args.word(1), camm::fog::size);
        };
        behave[{chan_tag, chan_slot::open}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, next_channel_++);
        };
        behave[{rply_tag, rply_slot::buttons}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, now_.at(game::kit::Arguments(rdram, ctx).word(0)));
        };
        behave[{rply_tag, rply_slot::previous_buttons}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, before_.at(game::kit::Arguments(rdram, ctx).word(0)));
        };
        behave[{rply_tag, rply_slot::button_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t p = args.word(0), mask = args.word(1);
            game::kit::return_unsigned(ctx, (now_.at(p) & ~before_.at(p) & mask) != 0 ? 1 : 0);
        };
        behave[{sndm_tag, 18}] = [](uint8_t*, trelic_context* ctx) { ctx->f0.fl = 1.0f; };
        // The model loader: an eight-byte record whose flag byte is the fixture's for the id.
        behave[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
            const uint32_t model = game::kit::GuestCall(rdram, ctx).word(8).call(qzMemAlloc).v0;
            game::kit::fill_guest_bytes(rdram, model, 8, 0);
            for (uint32_t id = 0; id < model_flags.size(); ++id) {
                if (game::kit::GuestCall(rdram, ctx).word(four_cc("QZMD")).word(id).call(qzAssetGetLocation).v0 ==
                    location) {
                    game::kit::guest_put_u8(rdram, model + camm::foreign::model_flags, model_flags[id]);
                }
            }
            ctx->r2 = model;
        };
        for (const Neighbour& n : spied_neighbours) {
            const uint32_t table = acquire(n.tag);
            ASSERT_NE(table, 0u);
            ram.write_u32(n.word, table);
        }
        for (const Neighbour& n : real_neighbours) {
            const uint32_t table = acquire(n.tag);
            ASSERT_NE(table, 0u);
            ram.write_u32(n.word, table);
        }
        // The scene's slot 11 holds its record's address.
        ram.write_u32(ram.read_u32(camm::neighbour_words::scene) + 4 * game::world::scene::slot::scene_record, scene_);
        module_ = acquire(four_cc("camm"));
        ASSERT_NE(module_, 0u);
        ram.write_u32(camm::main_data::frame_time, bits(1.0f / 30.0f));
    }
    void TearDown() override {
        scripted_random = 0.5f;
        EngineWorld::TearDown();
    }

    // ---- the module and its records -----------------------------------------------------

    uint32_t create() { return call_slot(module_, camm::slot::create).v0; }
    game::kit::GuestRecord cells() { return camm::module.cells(rdram()); }
    game::kit::GuestRecord at(uint32_t address) { return {rdram(), address}; }
    float constant(uint32_t offset) { return cells().f32(offset); }
    uint32_t preset_address(int32_t index) {
        return camm::module.address_of(camm::state::preset_table) + preset::size * static_cast<uint32_t>(index);
    }
    game::kit::GuestRecord preset_record(int32_t index) { return at(preset_address(index)); }
    /// Calls one of the module's routines at its place, with words.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        return call.call(camm::module.address_of(offset));
    }
    uint32_t word_of(int32_t v) { return static_cast<uint32_t>(v); }

    /// A car record at `position` heading `yaw`, everything else 0.
    uint32_t new_car(std::array<double, 3> position = {100, 50, 0}, double yaw = 0.0) {
        const uint32_t car = alloc(0x400);
        game::kit::fill_guest_bytes(rdram(), car, 0x400, 0);
        place_car(car, car_matrix(position, yaw));
        return car;
    }
    void place_car(uint32_t car, const Matrix& m) { put_matrix(car + camm::car_visual::body_world_matrix, m); }
    void put_matrix(uint32_t address, const Matrix& m) {
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(address + 4 * k, bits(static_cast<float>(m[k])));
        }
    }
    Matrix matrix_at(uint32_t address) {
        Matrix m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = float_at(address + 4 * k);
        }
        return m;
    }
    /// A camera following `car` with preset `view` (`presetIndex` set before the target).
    uint32_t chase_camera(uint32_t car, int32_t view = 1) {
        const uint32_t cam = create();
        at(cam).set_s32(rec::preset_index, view);
        game::kit::GuestCall call = caller();
        call.word(cam).word(camm::attribute::target).word(car).word(0);
        call.call_export(module_, camm::slot::set_attributes);
        return cam;
    }

    // ---- main data ------------------------------------------------------------------------

    void set_s32(uint32_t address, int32_t v) { ram.write_u32(address, static_cast<uint32_t>(v)); }
    void set_f32(uint32_t address, float v) { ram.write_u32(address, bits(v)); }
    void set_game_state(int32_t state) { set_s32(camm::main_data::current_game_state, state); }
    void set_paused(int16_t paused) { ram.write_u16(camm::main_data::paused, static_cast<uint16_t>(paused)); }
    void set_frame_time(float t) { set_f32(camm::main_data::frame_time, t); }
    void give_car(uint32_t player, bool has) { ram.write_u8(camm::main_data::cars + player, has ? 1 : 0); }
    /// The buttons player `p` holds this frame and held the frame before.
    void press(uint32_t p, uint32_t now, uint32_t before = 0) {
        now_.at(p) = now;
        before_.at(p) = before;
    }

    /// Where a neighbour's data slot points (the spies' slots hold stub addresses; the
    /// camera writes its bytes there).
    uint32_t data_slot(uint32_t slot_word, uint32_t slot) {
        return game::kit::export_slot(rdram(), ram.read_u32(slot_word), slot);
    }

    // ---- the trigonometry beneath the camera (MATH's and misc's, with the image's uneven
    // coefficients), for references built from the same primitives -----------------------

    float math(uint32_t slot, float x) {
        game::kit::GuestCall c = caller();
        c.single(x);
        return c.call_export(ram.read_u32(camm::neighbour_words::scalar_math), slot).f0;
    }
    float misc(uint32_t slot, float x) {
        game::kit::GuestCall c = caller();
        c.single(x);
        return c.call_export(ram.read_u32(camm::neighbour_words::utility), slot).f0;
    }
    /// The right-handed rotation about an axis with MATH's sine and cosine.
    Matrix turn(float angle, char axis) {
        namespace math_slot = game::engine::scalar_math::slot;
        if (angle == 0.0f) {
            return identity();
        }
        const double c = math(math_slot::cos, angle), s = math(math_slot::sin, angle);
        switch (axis) {
        case 'x': return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
        case 'y': return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
        default: return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        }
    }
    /// misc's polar to vector.
    std::array<float, 3> from_polar(float distance, float azimuth, float elevation) {
        const uint32_t out = alloc(12);
        game::kit::GuestCall c = caller();
        c.single(distance).single(azimuth).word(bits(elevation)).word(out);
        c.call_export(ram.read_u32(camm::neighbour_words::utility), misc_slot::spherical_to_vector);
        return {float_at(out), float_at(out + 4), float_at(out + 8)};
    }
    /// misc's vector to polar: distance, azimuth, elevation.
    std::array<float, 3> to_polar(std::array<float, 3> v) {
        const uint32_t out = alloc(12);
        call_slot(ram.read_u32(camm::neighbour_words::utility), misc_slot::vector_to_spherical,
                  {bits(v[0]), bits(v[1]), bits(v[2]), out, out + 4, out + 8});
        return {float_at(out), float_at(out + 4), float_at(out + 8)};
    }

    uint32_t module_ = 0;
    uint32_t scene_ = 0;
    int32_t next_channel_ = 0;
    std::array<uint32_t, 4> now_{};
    std::array<uint32_t, 4> before_{};
};

} // namespace camera_world
