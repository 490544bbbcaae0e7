// The environment module UENV as the engine loads it: at a new address at each load,
// its neighbours acquired and released through the engine, its channel map made for
// CHAN's channels and started over at a reload, the hooks an environment keeps, and
// the two callbacks a channel gets, placed by the real callback lists among others.
#include <gtest/gtest.h>

#include "environment_world.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace environment_module_test {
namespace {

using game::kit::GuestRecord;
namespace state = env::state;

class EnvironmentModule : public EnvironmentWorld {
protected:
    GuestRecord cells(uint32_t block) { return GuestRecord(rdram(), image_of(env::module.tag(), block)); }
    int32_t channel_env(uint32_t block, int32_t channel) {
        return static_cast<int32_t>(call_slot(block, env::slot::get_channel_env, {static_cast<uint32_t>(channel)}).v0);
    }
    void set_channel_env(uint32_t block, int32_t channel, int32_t id) {
        call_slot(block, env::slot::set_channel_env, {static_cast<uint32_t>(channel), static_cast<uint32_t>(id)});
    }
};

TEST_F(EnvironmentModule, LoadsAtTwoAddressesWithItsNeighboursAndStartsOverAtAReload) {
    const std::vector<uint32_t> neighbours = {four_cc("FMTX"), four_cc("STAT"), four_cc("GMGR"),
                                              four_cc("CHAN"), four_cc("CBCK"), four_cc("MODL")};
    uint32_t first_block = 0;
    for (const int32_t channels : {3, 5}) {
        channel_count = channels;
        const uint32_t free_before = free_total();
        const uint32_t block = acquire(env::module.tag());
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, first_block);
        first_block = block;
        const uint32_t image = image_of(env::module.tag(), block);
        for (uint32_t slot = 0; slot < env::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + env::module.exports()[slot]) << slot;
        }
        EXPECT_EQ(game::kit::export_slot(rdram(), block, env::slot::fog_overlay_off), image + state::fog_overlay_off);
        EXPECT_EQ(game::kit::export_slot(rdram(), block, env::slot::environment_blank),
                  image + state::environment_blank);
        for (const game::kit::Routine& routine : env::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        const GuestRecord s = cells(block);
        for (uint32_t k = 0; k < neighbours.size(); ++k) {
            EXPECT_EQ(s.u32(state::float_matrices + 4 * k), get(neighbours[k])) << k;
        }
        // The map covers CHAN's channels at the entry, each without an environment.
        EXPECT_EQ(s.s32(state::channel_count), channels);
        for (int32_t c = 0; c < channels; ++c) {
            EXPECT_EQ(channel_env(block, c), 0xFFFF) << c;
        }
        EXPECT_EQ(channel_env(block, channels), -1);
        EXPECT_EQ(channel_env(block, -1), -1);
        EXPECT_EQ(s.s32(state::fog_overlay_off), 0);
        EXPECT_EQ(s.s32(state::environment_blank), 0);

        set_channel_env(block, 1, 0x2FFFF);
        s.set_s32(state::fog_overlay_off, 1);
        s.set_s32(state::environment_blank, 1);
        spy_calls().clear();
        release(env::module.tag());
        // Each neighbour's last user was UENV: their shutdowns show the order of release.
        std::vector<uint32_t> shut_down;
        for (const SpyCall& c : spy_calls()) {
            if (c.slot == 0) {
                shut_down.push_back(c.tag);
            }
        }
        EXPECT_EQ(shut_down, neighbours);
        EXPECT_EQ(free_total(), free_before);
        ASSERT_NE(alloc(0x100), 0u); // the next load lies elsewhere
    }
}

TEST_F(EnvironmentModule, ChannelMapKeepsWhatItIsGivenAndLoadsEnvironmentsOnce) {
    const uint32_t block = acquire(env::module.tag());
    struct Case {
        int32_t channel;
        int32_t id;
        int32_t kept; // what the channel answers afterwards
    };
    const Case cases[] = {
        {0, -1, 0xFFFF},                                              // none
        {1, 0x3FFFF, 0x3FFFF},                                        // an id that names none, kept as it is
        {2, static_cast<int32_t>(environment_id::plain), 0},          // loaded now
        {0, static_cast<int32_t>(environment_id::plain), 0},          // already loaded
        {1, static_cast<int32_t>(environment_id::absent), 0xFFFF},    // no file
        {2, static_cast<int32_t>(environment_id::no_record), 0xFFFF}, // a file that loads nothing
    };
    for (const Case& c : cases) {
        set_channel_env(block, c.channel, c.id);
        EXPECT_EQ(channel_env(block, c.channel), c.kept) << c.channel << " " << c.id;
    }
    EXPECT_EQ(environment_refs(environment_id::plain), 1u);
    // Channels outside the map are ignored; the environment a channel had stays loaded.
    set_channel_env(block, channel_count, static_cast<int32_t>(environment_id::backdrop));
    set_channel_env(block, -1, static_cast<int32_t>(environment_id::backdrop));
    EXPECT_EQ(environment_refs(environment_id::backdrop), 0u);
    set_channel_env(block, 0, -1);
    EXPECT_EQ(environment_refs(environment_id::plain), 1u);
    EXPECT_EQ(channel_env(block, 0), 0xFFFF);
}

TEST_F(EnvironmentModule, HooksGoToTheLoadedEnvironmentOnly) {
    const uint32_t block = acquire(env::module.tag());
    const GuestRecord record(rdram(), acquire_environment(environment_id::plain));
    struct Case {
        uint32_t id;
        uint32_t which;
        uint32_t address;
        uint32_t after;
        uint32_t before;
    };
    const Case cases[] = {
        {environment_id::plain, 0, 0x80123450u, 0x80123450u, 0},
        {environment_id::plain, 1, 0x80223450u, 0x80123450u, 0x80223450u},
        {environment_id::plain, 2, 0x80323450u, 0x80123450u, 0x80223450u},
        {environment_id::backdrop, 0, 0x80423450u, 0x80123450u, 0x80223450u},
        {environment_id::plain, 0, 0, 0, 0x80223450u},
    };
    for (const Case& c : cases) {
        call_slot(block, env::slot::set_hook, {c.id, c.which, c.address});
        EXPECT_EQ(record.u32(env_record::after_draw_hook), c.after) << c.which;
        EXPECT_EQ(record.u32(env_record::before_draw_hook), c.before) << c.which;
    }
    EXPECT_EQ(environment_refs(environment_id::backdrop), 0u);
}

class EnvironmentWithCallbackLists : public EnvironmentWorld {
protected:
    EnvironmentWithCallbackLists() : EnvironmentWorld(true) {}
};

TEST_F(EnvironmentWithCallbackLists, AttachPutsTheDrawEarlyAndTheOverlayAmongTheLateCallbacks) {
    namespace cb = game::engine::callback_lists;
    // A channel's list with the terrain's passes (45, 100) and an early callback (10).
    const uint32_t orders[] = {10, 45, 100};
    for (uint32_t k = 0; k < std::size(orders); ++k) {
        ram.write_u32(callback_list + cb::list::entry(k) + cb::list::function, 0x80500000u + 0x10 * k);
        ram.write_u32(callback_list + cb::list::entry(k) + cb::list::order, orders[k]);
    }
    const uint32_t block = acquire(env::module.tag());
    call_slot(block, env::slot::attach_channel, {2});
    const uint32_t image = image_of(env::module.tag(), block);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0x80500000u, 10},  {image + env::qzEnvDrawChannel_offset, 20},
        {0x80500010u, 45},  {image + env::qzEnvDrawFogOverlay_offset, 87},
        {0x80500020u, 100},
    };
    std::vector<std::pair<uint32_t, uint32_t>> listed;
    for (uint32_t k = 0; k < expected.size(); ++k) {
        listed.emplace_back(ram.read_u32(callback_list + cb::list::entry(k) + cb::list::function),
                            ram.read_u32(callback_list + cb::list::entry(k) + cb::list::order));
    }
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace environment_module_test
} // namespace engine_test
