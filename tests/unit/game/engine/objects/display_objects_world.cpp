/*
 * Answers the calls that reach the display-object module's neighbours with lambdas, so a test
 * steers a draw through plain fields and reads back what it caused. SetUp registers each lambda
 * under a module tag and slot. Those that need state capture the world itself, so a new eye or
 * channel count set after SetUp holds from the next call on. Queued draws, draw steps and pipe
 * syncs are appended in call order. The pipe-sync lambda reads guest memory through list_cursor,
 * which acquire_dobj fills, so acquire_dobj has to run before drawing.
 */
#include "display_objects_world.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/engine_parameters.h"

namespace objects_test {

namespace display_objects_world {

namespace d = game::engine::display_objects;
using game::kit::Arguments;

constexpr uint32_t chan_tag = four_cc("CHAN");
constexpr uint32_t terr_tag = four_cc("TERR");
constexpr uint32_t gmgr_tag = four_cc("GMGR");
constexpr uint32_t cbck_tag = four_cc("CBCK");
constexpr uint32_t modl_tag = four_cc("MODL");
constexpr uint32_t fmtx_tag = four_cc("FMTX");

// Takes the set by value, so the caller's further tags are merged in place; a tag that is named
// twice counts once, as in any std::set.
std::set<uint32_t> spied(bool models_stand_in, std::set<uint32_t> tags) {
    tags.insert({chan_tag, terr_tag, gmgr_tag, cbck_tag});
    if (models_stand_in) {
        tags.insert(modl_tag);
    }
    return tags;
}

} // namespace display_objects_world

std::array<float, 16> translation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

DisplayObjectsWorld::DisplayObjectsWorld(bool models_stand_in, std::set<uint32_t> also_spied)
    : ObjectsWorld(display_objects_world::spied(models_stand_in, std::move(also_spied))) {}

void DisplayObjectsWorld::SetUp() {
    namespace w = display_objects_world;
    namespace d = game::engine::display_objects;
    ObjectsWorld::SetUp();
    auto& behaviours = engine_test::spy_behaviours();
    behaviours[{w::chan_tag, d::chan_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
        game::kit::ArgumentList args(rdram, ctx, game::kit::ArgumentLayout::Prototype::variadic);
        args.word(); // the channel
        // The arguments after the channel are pairs of key and output address, closed by the end
        // key. With channel_count, p, end, the loop writes 3 (the default count) to p and stops.
        for (uint32_t key = args.word(); key != d::chan_key::end; key = args.word()) {
            // Taken before the key is looked at, so a key with no branch below still uses up its
            // address and the next read lands on a key again.
            const uint32_t out = args.word();
            if (key == d::chan_key::channel_count) {
                game::kit::guest_word(rdram, out) = static_cast<uint32_t>(channel_count);
            } else if (key == d::chan_key::callback_list) {
                game::kit::guest_word(rdram, out) = channel_list;
            } else if (key == d::chan_key::eye) {
                for (uint32_t k = 0; k < 3; ++k) {
                    game::kit::guest_put_f32(rdram, out + 4 * k, eye[k]);
                }
            }
        }
    };
    behaviours[{w::chan_tag, d::chan_slot::sphere_visible}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        ctx->r2 = sphere_visible(std::bit_cast<float>(args.word(1)), std::bit_cast<float>(args.word(2)),
                                 std::bit_cast<float>(args.word(3)), std::bit_cast<float>(args.word(4)))
                      ? 1
                      : 0;
    };
    behaviours[{w::terr_tag, d::terr_slot::defer_draw}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        queued.push_back({args.word(0), args.word(1), std::bit_cast<float>(args.word(2)),
                          std::bit_cast<float>(args.word(3)), args.word(4), args.word(5),
                          std::bit_cast<float>(args.word(6))});
    };
    // What is handed out is the address of the cell that holds the cursor, not the cursor itself,
    // so the caller can move the cursor by writing through it.
    behaviours[{w::gmgr_tag, d::gmgr_slot::get_list_cursor}] = [this](uint8_t*, trelic_context* ctx) {
        ctx->r2 = static_cast<int32_t>(list_cursor);
    };
    behaviours[{w::gmgr_tag, d::gmgr_slot::get_depth_buffer}] = [this](uint8_t*, trelic_context* ctx) {
        // The cast makes an address such as 0x80200000 negative, so storing it in a wider register
        // extends its sign, as MIPS holds 32-bit values.
        ctx->r2 = static_cast<int32_t>(depth_buffer);
    };
    behaviours[{w::gmgr_tag, d::gmgr_slot::get_draw_buffer}] = [this](uint8_t*, trelic_context* ctx) {
        ctx->r2 = static_cast<int32_t>(frame_buffer);
    };
    behaviours[{w::gmgr_tag, d::gmgr_slot::get_screen_width}] = [this](uint8_t*, trelic_context* ctx) {
        ctx->r2 = static_cast<int32_t>(screen_width);
    };
    behaviours[{render_state_tag, d::stat_slot::pipe_sync}] = [this](uint8_t* rdram, trelic_context*) {
        pipe_syncs.push_back(game::kit::guest_word(rdram, list_cursor));
    };
    behaviours[{render_state_tag, d::stat_slot::apply}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t material = game::kit::Arguments(rdram, ctx).word(0);
        // The word at offset 4 is read now, during the call: the same material may be changed and
        // applied again later, and each step must keep its own state.
        steps.push_back({DrawStep::material, material, game::kit::guest_word(rdram, material + 4)});
    };
    behaviours[{render_state_tag, d::stat_slot::set_reflection}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        steps.push_back({DrawStep::object_matrix, args.word(0), args.word(1)});
    };
    // The origin is at zero: the move by minus the origin is a copy, remembered so a
    // load of the local copy names the matrix it came from.
    behaviours[{w::fmtx_tag, d::fmtx_slot::sub_origin}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::copy_guest_bytes(rdram, args.word(0), args.word(1), 64);
        moved_from_[args.word(0)] = args.word(1);
    };
    behaviours[{w::fmtx_tag, d::fmtx_slot::load}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        const auto moved = moved_from_.find(args.word(0));
        // Only a load with flags 3 is traced back. After a move from A to L, a load of L with 3 is
        // logged as A, while a load of L with other flags is logged as L. Entries stay in the map
        // until the next move into the same address overwrites them.
        const uint32_t source = moved != moved_from_.end() && args.word(1) == 3 ? moved->second : args.word(0);
        steps.push_back({DrawStep::load, source, args.word(1)});
    };
    behaviours[{w::fmtx_tag, d::fmtx_slot::pop}] = [this](uint8_t*, trelic_context*) {
        steps.push_back({DrawStep::pop, 0, 0});
    };
    behaviours[{w::fmtx_tag, d::fmtx_slot::scale}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        const uint32_t m = args.word(0);
        // Scales rows 0 to 2 over four columns, in place; the last row, which holds the
        // translation, keeps its values.
        for (uint32_t row = 0; row < 3; ++row) {
            const float factor = std::bit_cast<float>(args.word(1 + static_cast<int>(row)));
            for (uint32_t column = 0; column < 4; ++column) {
                const uint32_t at = m + 4 * (4 * row + column);
                game::kit::guest_put_f32(rdram, at, game::kit::guest_f32(rdram, at) * factor);
            }
        }
    };
}

uint32_t DisplayObjectsWorld::acquire_dobj() {
    // Zero means no list exists yet. Later calls keep the first list and its cursor, so a second
    // load does not rewind what has been written.
    if (list_start == 0) {
        list_start = alloc(0x2000);
        list_cursor = alloc(4);
        ram.write_u32(list_cursor, list_start);
    }
    return acquire(dobj_module::module.tag());
}

std::array<float, 16> DisplayObjectsWorld::matrix_at(uint32_t address) {
    std::array<float, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) {
        m[k] = float_at(address + 4 * k);
    }
    return m;
}

// Allocates a fresh 64-byte block on each call, so two equal matrices still have different
// addresses and can be told apart in the logged steps.
uint32_t DisplayObjectsWorld::new_matrix(const std::array<float, 16>& m) {
    const uint32_t address = alloc(64);
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(address + 4 * k, bits(m[k]));
    }
    return address;
}

void DisplayObjectsWorld::set_pool_parameter(int32_t capacity, int32_t second, int32_t third) {
    const uint32_t block = alloc(12);
    ram.write_u32(block, static_cast<uint32_t>(capacity));
    ram.write_u32(block + 4, static_cast<uint32_t>(second));
    ram.write_u32(block + 8, static_cast<uint32_t>(third));
    // The parameter word receives the address of the block, not the three values, and a later call
    // points it at a new block.
    ram.write_u32(game::main_segment::engine_parameter_word(dobj_module::pool_parameter), block);
}

} // namespace objects_test
