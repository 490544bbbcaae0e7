// TANM as the engine loads it: from the synthetic image at a new address each time, its
// slots answering at their routines, its neighbours acquired at the entry and released
// at shutdown, the update hung on the frame-opening callback list (spied and real), and
// a reload starting its list and pause over.
#include <gtest/gtest.h>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/module_exports.h"
#include "texture_scrolling_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace texture_scrolling_module_test {
namespace {

namespace cbck = game::engine::callback_lists;

class TextureScrollingModule : public TextureScrollingWorld {};

TEST_F(TextureScrollingModule, LoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    const uint32_t scroll = make_scroll({.speed_s = 0.25f});
    make_texture(2, scroll, 0);
    acquire_texture(2);
    // Holds the previous pass's block. Starting from 0, the first comparison passes trivially and
    // the second one proves that the module moved.
    uint32_t first = 0;
    for (int load = 0; load < 2; ++load) {
        const uint32_t block = acquire(four_cc("TANM"));
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, first);
        first = block;
        const uint32_t image = image_of(four_cc("TANM"), block);
        EXPECT_EQ(tanm::module.base(), image);
        // The export table must have as many entries as the module's file declares slots;
        // otherwise the loop below would compare the wrong range.
        ASSERT_EQ(tanm::module.exports().size(), file_of(four_cc("TANM")).export_slots);
        for (uint32_t slot = 0; slot < tanm::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + tanm::module.exports()[slot]) << slot;
        }
        // Each routine has to be reachable at this load's address, because guest code calls by
        // address and the image has moved since the previous pass.
        for (const game::kit::Routine& routine : tanm::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        call_slot(block, tanm::slot::collect);
        EXPECT_EQ(listed(block), std::vector<uint32_t>{scroll});
        // The list is cleared before the release, so the second pass begins with no list left over
        // from the first.
        call_slot(block, tanm::slot::clear);
        EXPECT_EQ(cells(block).u32(tanm::state::list), 0u);
        release(four_cc("TANM"));
        ASSERT_NE(alloc(0x100), 0u); // its old place taken, the next load lies elsewhere
    }
}

TEST_F(TextureScrollingModule, EntryAcquiresItsNeighboursAndHangsTheUpdateOnTheFrameOpeningList) {
    const uint32_t block = acquire(four_cc("TANM"));
    const game::kit::GuestRecord s = cells(block);
    // The block stores the address of each neighbour, to be compared with the one the engine has
    // loaded under that tag.
    EXPECT_EQ(s.u32(tanm::state::graphics), get(four_cc("GMGR")));
    EXPECT_EQ(s.u32(tanm::state::callbacks), get(four_cc("CBCK")));
    EXPECT_EQ(s.u32(tanm::state::textures), get(four_cc("TEXT")));
    const uint32_t update = image_of(four_cc("TANM"), block) + tanm::qzTexAnimUpdate_offset;

    // The entry asks GMGR once, for list 1, and the spy answers with the fixture's callback_list.
    // The same value must then turn up as the first argument of the add.
    const auto lists = calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::get_callback_list);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].word(0), 1u);
    const auto added = calls_to(four_cc("CBCK"), cbck::slot::add);
    ASSERT_EQ(added.size(), 1u);
    // All four argument registers are compared: the list, the update's address in this image, and
    // two zeros.
    EXPECT_EQ(added[0].registers(), (std::array<uint32_t, 4>{callback_list, update, 0, 0}));

    release(four_cc("TANM"));
    // The removal has to name the same list and the same address as the add, or the list would
    // keep a pointer into an unloaded image.
    const auto removed = calls_to(four_cc("CBCK"), cbck::slot::remove);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].word(0), callback_list);
    EXPECT_EQ(removed[0].word(1), update);
    // In this test TANM alone holds the three neighbours, so a count of 0 shows that shutdown gave
    // back each reference the entry took.
    for (const uint32_t tag : {four_cc("GMGR"), four_cc("CBCK"), four_cc("TEXT")}) {
        EXPECT_EQ(ref_count(static_cast<uint32_t>(find_id(tag))), 0u) << std::hex << tag;
    }
}

TEST_F(TextureScrollingModule, AReloadStartsWithoutAListAndUnpaused) {
    // One texture with a record in both places gives a list of length 2.
    make_texture(1, make_scroll({.speed_s = 0.5f}), make_scroll({.speed_t = 0.5f}));
    acquire_texture(1);
    uint32_t block = acquire(four_cc("TANM"));
    call_slot(block, tanm::slot::collect);
    // The set slot takes a record as its first argument even when the only key is the pause, which
    // changes the module's state and not the record. A single word of memory is therefore enough
    // here.
    const uint32_t pause_word = alloc(4);
    caller().word(pause_word).word(tanm::key::pause).word(1).word(0).call_export(block, tanm::slot::set);
    // Both values must be non-zero before the release, or finding zeros after the reload would
    // prove nothing.
    ASSERT_EQ(cells(block).s32(tanm::state::length), 2);
    ASSERT_EQ(cells(block).u8(tanm::state::paused), 1u);
    // Released with the list still in place, without a clear, so the new load has to start over by
    // itself.
    release(four_cc("TANM"));

    ASSERT_NE(alloc(0x100), 0u);
    block = acquire(four_cc("TANM"));
    const game::kit::GuestRecord s = cells(block);
    EXPECT_EQ(s.u32(tanm::state::list), 0u);
    EXPECT_EQ(s.s32(tanm::state::length), 0);
    EXPECT_EQ(s.u8(tanm::state::paused), 0u);
}

TEST_F(TextureScrollingModule, TheBounceEndsComeFromTheModulesImage) {
    // The image's values are deliberately unusual: a bounce landing on them shows they are read.
    const float low = std::bit_cast<float>(image_word(four_cc("TANM"), tanm::state::bounce_low));
    const float high = std::bit_cast<float>(image_word(four_cc("TANM"), tanm::state::bounce_high));
    // Pins the two values the synthetic image carries. Both are exact in binary (3/64 and 57/64),
    // so the equality checks in this test need no tolerance.
    EXPECT_EQ(low, 0.046875f);
    EXPECT_EQ(high, 0.890625f);
    // S rises from 0.75 and T falls from 0.25 at one unit per second, so a frame of 0.203125 or
    // longer takes both to their ends.
    const uint32_t scroll = make_scroll({.speed_s = 1.0f,
                                         .speed_t = -1.0f,
                                         .offset_s = 0.75f,
                                         .offset_t = 0.25f,
                                         .mode_s = tanm::mode::bounce,
                                         .mode_t = tanm::mode::bounce});
    make_texture(0, scroll, 0);
    acquire_texture(0);
    const uint32_t block = acquire(four_cc("TANM"));
    call_slot(block, tanm::slot::collect);
    run_update(block);
    // The offset is set to the end value itself; the distance travelled past it is dropped, not
    // reflected.
    EXPECT_EQ(scroll_at(scroll).offset_s, high);
    EXPECT_EQ(scroll_at(scroll).offset_t, low);
}

// Passing true leaves CBCK out of the spied tags, so the update is added, run and removed by the
// real module.
class TextureScrollingOnRealCallbackLists : public TextureScrollingWorld {
protected:
    TextureScrollingOnRealCallbackLists() : TextureScrollingWorld(true) {}
};

TEST_F(TextureScrollingOnRealCallbackLists, RunningTheFrameOpeningListAdvancesTheScrollsUntilShutdown) {
    // The real list must exist before TANM is acquired, because the entry fetches callback_list
    // through the GMGR spy and hangs the update on it straight away. The test's own reference also
    // keeps CBCK loaded after TANM lets go of it.
    const uint32_t lists = acquire(four_cc("CBCK"));
    callback_list = call_slot(lists, cbck::slot::create, {4}).v0;
    ASSERT_NE(callback_list, 0u);
    const uint32_t scroll = make_scroll({.speed_s = 0.25f, .offset_s = 0.5f});
    make_texture(3, scroll, 0);
    acquire_texture(3);
    frame_time = 1.0f;
    const uint32_t block = acquire(four_cc("TANM"));
    call_slot(block, tanm::slot::collect);

    // One second at speed 0.25 takes the offset from 0.5 to 0.75.
    call_slot(lists, cbck::slot::run, {callback_list});
    EXPECT_EQ(scroll_at(scroll).offset_s, 0.75f);
    call_slot(block, tanm::slot::clear);
    release(four_cc("TANM"));
    // Looks for the entry itself, since the cleared scroll list would by itself leave the offset
    // at 0.75. The address is worked out from the old block, which is still the one the entry was
    // added with.
    EXPECT_EQ(call_slot(lists, cbck::slot::contains,
                        {callback_list, image_of(four_cc("TANM"), block) + tanm::qzTexAnimUpdate_offset})
                  .v0,
              0u);
    call_slot(lists, cbck::slot::run, {callback_list});
    EXPECT_EQ(scroll_at(scroll).offset_s, 0.75f);
}

} // namespace
} // namespace texture_scrolling_module_test
} // namespace engine_test
