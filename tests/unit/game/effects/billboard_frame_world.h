#pragma once
// A world for whole frames of billboards: BILL from the synthetic image attached to two
// channels' callback lists (the program's CBCK), with the program's FMTX, IMTX, MATH,
// DGEO and GEOM drawing into the frame world's display list. Running a channel's list
// runs the view pass, which files each billboard with the terrain, a stand-in drawing
// what it is handed at once. CHAN stands in with the lists and an eye in front of the
// billboards, every sphere visible; the texture type answers a 16 x 16 record; STAT
// stands in doing nothing, or, when the world loads textures, by loading the selected
// texture (four quadrants of four colours) and turning texturing on at a scale of one.
#include <array>
#include <cstdint>
#include <utility>

#include "../engine/frame_world.h"
#include "first_picture_scene.h"
#include "game/effects/billboards.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/engine_parameters.h"

namespace engine_test {

class BillboardFrameWorld : public FrameWorld {
protected:
    static constexpr uint32_t texture_tag = four_cc("QZTX");
    static constexpr uint32_t texture_id = 2;
    static constexpr uint32_t texels = 16;
    /// The texture's quadrants, by (s >= 8) + 2 (t >= 8).
    static constexpr std::array<uint16_t, 4> quadrant = {
        test::first_picture::rgba5551(31, 0, 0), test::first_picture::rgba5551(0, 31, 0),
        test::first_picture::rgba5551(0, 0, 31), test::first_picture::rgba5551(31, 31, 0)};

    BillboardFrameWorld()
        : FrameWorld({four_cc("STAT"), four_cc("CHAN"), four_cc("TSEQ"), four_cc("TERR"), texture_tag}) {
        use_program_float_matrices();
    }

    /// DGEO's room for a frame's vertices, BILL's pool size (0: engine parameter 13 unset)
    /// and whether STAT loads the selected texture, set before SetUp.
    int32_t vertex_room_ = 256;
    int32_t pool_size_ = 0;
    bool load_textures_ = true;

    void SetUp() override {
        assets_ = {{texture_tag, std::vector<module_test::ModuleSlot>(4, std::vector<uint8_t>(16, 0))}};
        FrameWorld::SetUp();
        const uint32_t room = alloc(4);
        ram.write_u32(room, static_cast<uint32_t>(vertex_room_));
        ram.write_u32(game::main_segment::engine_parameter_word(game::engine::parameter::frame_vertices), room);
        if (pool_size_ != 0) {
            const uint32_t size = alloc(4);
            ram.write_u32(size, static_cast<uint32_t>(pool_size_));
            ram.write_u32(game::main_segment::engine_parameter_word(game::effects::billboards::pool_size_parameter),
                          size);
        }
        texels_ = (alloc(texels * texels * 2 + 8) + 7) & ~7u;
        for (uint32_t t = 0; t < texels; ++t) {
            for (uint32_t s = 0; s < texels; ++s) {
                ram.write_u16(texels_ + 2 * (t * texels + s), quadrant[(s >= 8 ? 1 : 0) + (t >= 8 ? 2 : 0)]);
            }
        }
        behave_as_neighbours();
        callbacks_ = acquire(four_cc("CBCK"));
        for (uint32_t& list : channel_lists_) {
            list = call_slot(callbacks_, game::engine::callback_lists::slot::create, {8}).v0;
            ASSERT_NE(list, 0u);
        }
        ASSERT_NE(call(qzAssetAcquire, {texture_tag, texture_id}), 0u);
        bill_ = acquire(game::effects::billboards::tag);
        ASSERT_NE(bill_, 0u);
        for (uint32_t channel = 0; channel < 2; ++channel) {
            call_slot(bill_, game::effects::billboards::slot::attach_view, {channel});
        }
    }

    void emit(uint32_t w0, uint32_t w1) {
        const uint32_t at = ram.read_u32(list_cursor_cell());
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        ram.write_u32(list_cursor_cell(), at + 8);
    }

    /// A billboard of `kind` at (x, y, z), 24 units wide and tall, with the texture and the keys `more` adds.
    template <typename More>
    uint32_t place(uint32_t kind, float x, float y, float z, More more) {
        namespace bill = game::effects::billboards;
        const uint32_t index = call_slot(bill_, bill::slot::alloc).v0;
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.word(index).word(bill::key::kind).word(kind);
        call.word(bill::key::position).double_precision(x).double_precision(y).double_precision(z);
        call.word(bill::key::scale).double_precision(12.0).double_precision(1.0).double_precision(12.0);
        call.word(bill::key::texture).word(texture_id);
        more(call);
        call.word(0);
        call.call_export(bill_, bill::slot::set);
        return index;
    }

    /// Runs channel `channel`'s callback list, as the render core does while it builds the channel's list.
    void run_channel(uint32_t channel) {
        call_slot(callbacks_, game::engine::callback_lists::slot::run, {channel_lists_[channel], channel});
    }

    uint32_t bill_ = 0;

private:
    void behave_as_neighbours() {
        namespace ch = game::engine::view_channels::slot;
        namespace st = game::engine::render_state::slot;
        namespace c = test::first_picture::command;
        auto& b = spy_behaviours();
        b[{four_cc("CHAN"), ch::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (int k = 1; args.word(k) != 0; k += 2) {
                const uint32_t out = args.word(k + 1);
                if (args.word(k) == 6) {
                    game::kit::guest_word(rdram, out) = channel_lists_.at(args.word(0));
                } else if (args.word(k) == 7) {
                    // The eye in front of the billboards, well within their drawing distance.
                    for (const auto& [n, value] : {std::pair<uint32_t, float>{0, 48.0f}, {1, -100.0f}, {2, 32.0f}}) {
                        game::kit::guest_put_f32(rdram, out + 4 * n, value);
                    }
                }
            }
        };
        b[{four_cc("CHAN"), ch::sphere_visible}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 1);
        };
        // The terrain's draw list drawn at once, in the channel's callback run.
        b[{four_cc("TERR"), game::engine::terrain::slot::defer_draw}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::GuestCall(rdram, ctx).word(a.word(0)).word(a.word(5)).call(a.word(4));
        };
        b[{texture_tag, 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t texture = call(qzMemAlloc, {0x20});
            game::kit::guest_put_u16(rdram, texture + 0x1C, texels);
            game::kit::guest_put_u16(rdram, texture + 0x1E, texels);
            game::kit::return_unsigned(ctx, texture);
        };
        // The selected texture loaded as one block and texturing on, at a scale of one.
        b[{four_cc("STAT"), st::set_texture_index}] = [this](uint8_t*, trelic_context*) {
            if (!load_textures_) {
                return;
            }
            constexpr uint32_t load_tile = 7, render_tile = 0, clamp = 2;
            const uint32_t rgba16 = c::field(c::G_IM_FMT_RGBA, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2);
            emit(0xD7000002u, 0xFFFFFFFFu);
            emit(c::op(c::G_RDPPIPESYNC), 0);
            emit(c::op(c::G_SETTIMG) | rgba16, texels_ & 0x1FFFFFFFu);
            emit(c::op(c::G_SETTILE) | rgba16, c::field(load_tile, 24, 3));
            emit(c::op(c::G_RDPLOADSYNC), 0);
            emit(c::op(c::G_LOADBLOCK), c::field(load_tile, 24, 3) | c::field(texels * texels - 1, 12, 12));
            emit(c::op(c::G_RDPPIPESYNC), 0);
            emit(c::op(c::G_SETTILE) | rgba16 | c::field(texels * 2 / 8, 9, 9),
                 c::field(render_tile, 24, 3) | c::field(clamp, 18, 2) | c::field(clamp, 8, 2));
            emit(c::op(c::G_SETTILESIZE), c::field(render_tile, 24, 3) | c::field((texels - 1) << 2, 12, 12) |
                                              c::field((texels - 1) << 2, 0, 12));
        };
    }

    uint32_t callbacks_ = 0;
    std::array<uint32_t, 2> channel_lists_{};
    uint32_t texels_ = 0;
};

} // namespace engine_test
