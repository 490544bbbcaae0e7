#pragma once
// A world for the billboards: the effects world (the program's FMTX, MATH and ISCT, spies
// for the render state, channels, callback lists, frame vertices, texture sequences and
// the terrain's draw queue, and six 'QZTX' ids of known sizes) with the channel spy also
// answering the eye, each channel its own callback list, and BILL loaded from the
// synthetic image with the pool size the test gives engine parameter 13.
#include <optional>

#include "effects_world.h"
#include "game/effects/billboards.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/main_segment/engine_parameters.h"

namespace engine_test {

namespace bill = game::effects::billboards;

class BillboardWorld : public EffectsWorld {
protected:
    static constexpr uint32_t frame_start_list = 0x80134560;
    /// Channel c's draw-callback list, as the channel spy answers it.
    static uint32_t list_of(uint32_t channel) { return 0x80140000 + 0x100 * channel; }

    void SetUp() override {
        EffectsWorld::SetUp();
        namespace gm = game::engine::graphics_manager::slot;
        namespace ch = game::engine::view_channels::slot;
        auto& b = spy_behaviours();
        b[{four_cc("GMGR"), gm::get_callback_list}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, ctx->r4 == 1 ? frame_start_list : 0);
        };
        b[{four_cc("CHAN"), ch::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (int k = 1; args.word(k) != 0; k += 2) {
                const uint32_t out = args.word(k + 1);
                if (args.word(k) == 3) {
                    for (uint32_t n = 0; n < 16; ++n) {
                        game::kit::guest_put_f32(rdram, out + 4 * n, camera_[n]);
                    }
                } else if (args.word(k) == 6) {
                    game::kit::guest_word(rdram, out) = list_of(args.word(0));
                } else if (args.word(k) == 7) {
                    for (uint32_t n = 0; n < 3; ++n) {
                        game::kit::guest_put_f32(rdram, out + 4 * n, eye_[n]);
                    }
                }
            }
        };
        b[{four_cc("CHAN"), ch::sphere_visible}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 1);
        };
        load();
    }

    /// Points parameter 13 at `pool_size`, or unsets it.
    void set_pool_parameter(std::optional<int32_t> pool_size) {
        uint32_t block = 0;
        if (pool_size) {
            block = alloc(4);
            ram.write_u32(block, static_cast<uint32_t>(*pool_size));
        }
        ram.write_u32(game::main_segment::engine_parameter_word(bill::pool_size_parameter), block);
    }
    /// Loads BILL afresh (releasing it first when loaded) with parameter 13 pointing at
    /// `pool_size`, or unset.
    void load(std::optional<int32_t> pool_size = std::nullopt) {
        if (bill_ != 0) {
            release(bill::tag);
        }
        set_pool_parameter(pool_size);
        bill_ = acquire(bill::tag);
        ASSERT_NE(bill_, 0u);
    }

    uint32_t bb(uint32_t slot, std::initializer_list<uint32_t> words = {}) { return call_slot(bill_, slot, words).v0; }
    GuestRecord billboard(uint32_t index) { return bill::billboard_record(rdram(), static_cast<int32_t>(index)); }
    GuestRecord bill_cells() { return bill::module.cells(rdram()); }
    int32_t pool_size() { return bill_cells().s32(bill::state::pool_size); }

    /// A qzBillSet call for `index`: the test adds keys and values, `send` closes it.
    game::kit::GuestCall keys(int32_t index) {
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.signed_word(index);
        return call;
    }
    void send(game::kit::GuestCall& call) {
        call.word(0);
        call.call_export(bill_, bill::slot::set);
    }
    /// Allocates a billboard placed at (x, y, z).
    uint32_t place(float x, float y, float z) {
        const uint32_t index = bb(bill::slot::alloc);
        game::kit::GuestCall call = keys(static_cast<int32_t>(index));
        call.word(bill::key::position).double_precision(x).double_precision(y).double_precision(z);
        send(call);
        return index;
    }

    void view_pass(uint32_t channel) {
        caller().word(channel).call(bill::module.address_of(bill::qzBillViewPass_offset));
    }
    void draw(uint32_t index) {
        caller().word(0).word(billboard(index).address()).call(bill::module.address_of(bill::qzBillDraw_offset));
    }
    void frame_reset() { caller().call(bill::module.address_of(bill::qzBillFrameReset_offset)); }

    /// The address of slot `slot` of a spied neighbour's table, usable as a hook that logs its calls.
    uint32_t spy_function(uint32_t handle_cell, uint32_t slot) {
        return ram.read_u32(bill_cells().u32(handle_cell) + 4 * slot);
    }

    std::array<float, 3> eye_ = {0.0f, 0.0f, 0.0f};
    uint32_t bill_ = 0;
};

} // namespace engine_test
