#pragma once
// The editor's world for its per-frame routines and its items' pre-draw callbacks: the
// editor's test world (track_object_editor_world.h) with its real entry over a loaded
// track, FVEC and MATH the program's, FMTX the program's unless a test asks for its spy,
// and the list arrays the entry allocated holding handles of the test's numbering. The
// spies answer as far as these routines read them: the controller gives the test's
// buttons and stick on the editor's port only, ggui says whether the GUI is open, misc's
// wrap marks each angle it is given, tdta moves the locator's distance and answers a
// point and a heading from it, smak and the two pickup modules answer the test's models
// and definitions, and DOBJ keeps a copy of every matrix it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/battle/letter_markers.h"
#include "game/battle/marker_modules.h"
#include "game/battle/power_up_markers.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/race/developer_menu.h"
#include "game/tracks/track_data.h"
#include "track_object_editor_world.h"

namespace track_object_editor_frame_world {

using namespace dev_tools_test;
using Matrix = std::array<float, 16>;

/// The double a spy call was given in two words, high word first.
inline double double_at(const SpyCall& call, size_t word) {
    return std::bit_cast<double>((uint64_t{call.word(word)} << 32) | call.word(word + 1));
}

/// The axes (rows 0 to 2) of a matrix turned about z and then about x, worked out in double
/// precision from the two angles' sines and cosines: the point is turned about x first,
/// then about z.
using Rows = std::array<std::array<double, 3>, 3>;
struct SineCosine {
    double s, c;
};
inline Rows turned(SineCosine z, SineCosine x) {
    return {{{z.c, z.s, 0.0}, {-x.c * z.s, x.c * z.c, x.s}, {x.s * z.s, -x.s * z.c, x.c}}};
}

/// `m` is the matrix whose row i is `rows[i]` times `scale[i]`, its translation `at`, within
/// what single precision and the math module's sine and cosine leave.
inline void expect_matrix(const Matrix& m, const Rows& rows, const std::array<double, 3>& scale,
                          const std::array<double, 3>& at, const char* what) {
    const auto near = [](double expected) { return 1e-6 * std::max(1.0, std::fabs(expected)); };
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            const double expected = rows[r][c] * scale[r];
            EXPECT_NEAR(m[4 * r + c], expected, near(expected)) << what << ": row " << r << " column " << c;
        }
        EXPECT_EQ(m[4 * r + 3], 0.0f) << what << ": row " << r;
        EXPECT_NEAR(m[12 + r], at[r], near(at[r])) << what << ": translation " << r;
    }
    EXPECT_EQ(m[15], 1.0f) << what;
}

/// A matrix DOBJ was handed, with the object and part it was for.
struct GivenMatrix {
    uint32_t handle;
    uint32_t part;
    Matrix matrix;
};

class EditorFrameWorld : public TrackObjectEditorWorld {
protected:
    /// `matrices_spied`: FMTX stands in as a spy (its calls logged, nothing computed).
    explicit EditorFrameWorld(bool matrices_spied = false) : TrackObjectEditorWorld(real_modules(matrices_spied)) {}

    static std::set<uint32_t> real_modules(bool matrices_spied) {
        std::set<uint32_t> real{four_cc("FVEC")};
        if (!matrices_spied) {
            real.insert(four_cc("FMTX"));
        }
        return real;
    }

    static constexpr uint32_t port = 2; // the editor's controller: no other port is read
    static constexpr float dt = 0.03125f;
    static constexpr uint32_t first_handle = 70; // handle slot i holds first_handle + i
    /// misc's wrap, marked so that a value shows it went through it.
    static float wrapped(float angle) { return angle - 0.0625f; }
    /// tdta's point at a locator distance d, and the heading it gives.
    static std::array<float, 3> track_point(float d) { return {100.0f + d, -50.0f, 7.5f}; }
    static constexpr float track_yaw = 0.75f, track_pitch = -0.125f;

    void SetUp() override {
        TrackObjectEditorWorld::SetUp();
        load(true);
        // The neighbours the tests reach besides those published in the main data.
        for (const uint32_t tag : {four_cc("paus"), four_cc("pwup"), four_cc("lttr"), four_cc("MATH")}) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            handles_[tag] = handle;
        }
        ram.write_u32(tedt_globals::frame_time, bits(dt));
        put_editor_s32(tedt_editor::controller, static_cast<int32_t>(port));
        for (const tedt::ObjectList& list : tedt::lists) {
            for (uint32_t i = 0; i < list.capacity; ++i) {
                put_handle(list, i, static_cast<int32_t>(first_handle + i));
            }
        }
        behave_frames();
        spy_calls().clear();
    }

    void behave_frames() {
        auto& b = spy_behaviours();
        namespace cont_slot = game::engine::controller::slot;
        b[{four_cc("CONT"), cont_slot::is_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, args.word(0) == port && (buttons_held_ & args.word(1)) != 0 ? 1 : 0);
        };
        b[{four_cc("CONT"), cont_slot::get_buttons}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) == port ? buttons_held_ : 0);
        };
        b[{four_cc("CONT"), cont_slot::get_stick}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_single(ctx, args.word(0) == port && args.word(1) < 2 ? stick_[args.word(1)] : 0.0f);
        };
        b[{four_cc("ggui"), game::race::developer_menu::slot::is_menu_visible}] =
            [this](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, gui_open_ ? 1 : 0); };
        b[{four_cc("misc"), game::front_end::utility::slot::wrap_angle}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, wrapped(ctx->f12.fl));
        };
        namespace tdta_slot = game::tracks::track_data::slot;
        b[{four_cc("tdta"), tdta_slot::update_pos}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t distance = args.word(0) + (tedt_editor::track_distance - tedt_editor::track_locator);
            game::kit::guest_put_f32(rdram, distance,
                                     game::kit::guest_f32(rdram, distance) + std::bit_cast<float>(args.word(1)));
        };
        b[{four_cc("tdta"), tdta_slot::cursor_to_world}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const float d =
                game::kit::guest_f32(rdram, args.word(1) + (tedt_editor::track_distance - tedt_editor::track_locator));
            const std::array<float, 3> point = track_point(d);
            for (uint32_t i = 0; i < 3; ++i) {
                game::kit::guest_put_f32(rdram, args.word(2) + 4 * i, point[i]);
            }
        };
        b[{four_cc("tdta"), tdta_slot::smooth_heading}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::guest_put_f32(rdram, args.word(1), track_yaw);
            game::kit::guest_put_f32(rdram, args.word(2), track_pitch);
        };
        b[{four_cc("smak"), game::effects::knockable_objects::slot::get_model_id}] = [](uint8_t* rdram,
                                                                                        trelic_context* ctx) {
            game::kit::return_signed(ctx, prop_model(game::kit::Arguments(rdram, ctx).word(0)));
        };
        const auto kinds = [&b](uint32_t tag, uint32_t slot, uint32_t* table, int32_t count) {
            b[{tag, slot}] = [table, count](uint8_t* rdram, trelic_context* ctx) {
                const int32_t kind = game::kit::Arguments(rdram, ctx).signed_word(0);
                const uint32_t entry = kind >= 0 && kind < count ? static_cast<uint32_t>(kind) : 0;
                game::kit::return_unsigned(ctx, *table + game::battle::marker_modules::marker_kind::bytes * entry);
            };
        };
        power_up_kinds_ = kind_table(13, 500);
        letter_kinds_ = kind_table(6, 600);
        kinds(four_cc("pwup"), game::battle::power_up_markers::slot::get_kind_info, &power_up_kinds_, 13);
        kinds(four_cc("lttr"), game::battle::letter_markers::slot::get_kind_info, &letter_kinds_, 6);
        namespace dobj_slot = game::engine::display_objects::slot;
        b[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            given_.push_back({args.word(0), args.word(1), matrix_at(args.word(2))});
        };
    }

    /// smak's model of a prop kind (its low 8 bits, as the module takes it).
    static int32_t prop_model(uint32_t kind) { return 300 + static_cast<int32_t>(kind & 0xFF); }
    /// A table of `count` definitions: kind k has model `first_model` + k and colour
    /// (k / 16, 1 - k / 16, 0.25 + k / 32).
    uint32_t kind_table(int32_t count, uint32_t first_model) {
        namespace kind = game::battle::marker_modules::marker_kind;
        const uint32_t table = alloc(kind::bytes * static_cast<uint32_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            const uint32_t entry = table + kind::bytes * static_cast<uint32_t>(k);
            const float f = static_cast<float>(k);
            ram.write_u32(entry + kind::model, first_model + static_cast<uint32_t>(k));
            ram.write_u32(entry + kind::unused, 0xDEADBEEFu);
            ram.write_u32(entry + kind::red, bits(f / 16.0f));
            ram.write_u32(entry + kind::green, bits(1.0f - f / 16.0f));
            ram.write_u32(entry + kind::blue, bits(0.25f + f / 32.0f));
        }
        return table;
    }
    static std::array<float, 3> kind_colour(int32_t k) {
        const float f = static_cast<float>(k);
        return {f / 16.0f, 1.0f - f / 16.0f, 0.25f + f / 32.0f};
    }

    /// The axes of a matrix that FMTX turns by `yaw` about z and then `pitch` about x: the
    /// sines and cosines are the math module's, as FMTX takes them; an angle of 0 turns nothing.
    Rows turned_by(float yaw, float pitch) {
        const auto of = [this](float angle) -> SineCosine {
            if (angle == 0.0f) {
                return {0.0, 1.0};
            }
            namespace math_slot = game::engine::scalar_math::slot;
            const uint32_t math = handle(four_cc("MATH"));
            return {caller().single(angle).call_export(math, math_slot::sin).f0,
                    caller().single(angle).call_export(math, math_slot::cos).f0};
        };
        return turned(of(yaw), of(pitch));
    }

    uint32_t editor(uint32_t field) const { return editor_field(field); }
    /// Record i of a list.
    uint32_t record(const tedt::ObjectList& list, uint32_t i) { return record_of(list, i); }
    void put_matrix(uint32_t address, const Matrix& m) {
        for (uint32_t i = 0; i < 16; ++i) {
            ram.write_u32(address + 4 * i, bits(m[i]));
        }
    }
    std::vector<float> colours_given() {
        std::vector<float> colours;
        for (const SpyCall& call :
             calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::set_prim_fill_color_f)) {
            for (uint32_t i = 0; i < 4; ++i) {
                colours.push_back(call.single_word(i));
            }
        }
        return colours;
    }

    bool gui_open_ = false;
    std::vector<GivenMatrix> given_;
};

} // namespace track_object_editor_frame_world
