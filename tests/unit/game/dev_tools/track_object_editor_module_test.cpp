// The editor's entry and shutdown on the engine world: what the entry calls with and
// without a track, the state and the lists it leaves, what the shutdown frees and gives
// back (the lists' display objects in list order before their arrays), and the entry's
// answers to a missing neighbour or a failed allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/battle/letter_markers.h"
#include "game/battle/power_up_markers.h"
#include "game/car/camera.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/screen_layout.h"
#include "game/race/developer_menu.h"
#include "game/tracks/track_data.h"
#include "track_object_editor_world.h"

namespace track_object_editor_module_test {
namespace {

using namespace dev_tools_test;
namespace dobj_slot = game::engine::display_objects::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace tdta_slot = game::tracks::track_data::slot;
namespace camm_slot = game::car::camera::slot;

// Asset calls are matched as pairs of this type and a model id, so a request for the right id
// under another type fails the comparison.
constexpr uint32_t model_type = four_cc("QZMD");

/// Every model the entry acquires from the world's spies, in order.
std::vector<AssetCall> expected_models() {
    // The order of this list matters, because the tests compare it with the acquired and released
    // lists element by element: marker model first, then props, power-up kinds and letter kinds.
    std::vector<AssetCall> models{{model_type, marker_model}};
    for (const int16_t id : prop_models) {
        // An entry of -1 in the prop table names no model, so the editor must not ask for one. The
        // remaining ids keep their table order.
        if (id != -1) {
            models.push_back({model_type, id});
        }
    }
    for (int32_t kind = 0; kind < power_up_kinds; ++kind) {
        models.push_back({model_type, power_up_model(kind)});
    }
    for (int32_t kind = 0; kind < letter_kinds; ++kind) {
        models.push_back({model_type, letter_model(kind)});
    }
    return models;
}

// Fixture for most of the tests here. They call load themselves, with true for a track and false
// for none, so each can set up failures or note the free heap first.
class TrackObjectEditorModule : public TrackObjectEditorWorld {
protected:
    TrackObjectEditorModule() : TrackObjectEditorWorld({four_cc("FMTX")}) {}
};

TEST_F(TrackObjectEditorModule, EntryWithATrackCallsItsNeighboursInOrder) {
    load(true);
    EXPECT_EQ(ram.read_u32(tedt_words::power_ups), get(four_cc("pwup")));
    EXPECT_EQ(ram.read_u32(tedt_words::letters), get(four_cc("lttr")));
    EXPECT_NE(ram.read_u32(tedt_words::power_ups), 0u);
    // Equality alone would also pass if both sides were 0, so the next line rules that out. The
    // same pairing guards the power-up word above.
    EXPECT_EQ(cell_u32(tedt_state::pause_module), get(four_cc("paus")));
    EXPECT_NE(cell_u32(tedt_state::pause_module), 0u);

    // Calls to pwup and lttr are gathered here but dropped in the loop below, so their number and
    // position are left open. Only the order among camm, scrn, tdta and ggui is fixed.
    const std::vector<SpyCall> calls = calls_among(
        {four_cc("camm"), four_cc("scrn"), four_cc("tdta"), four_cc("ggui"), four_cc("pwup"), four_cc("lttr")});
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& call : calls) {
        if (call.tag != four_cc("pwup") && call.tag != four_cc("lttr")) {
            order.emplace_back(call.tag, call.slot);
        }
    }
    const std::vector<std::pair<uint32_t, uint32_t>> expected{{four_cc("camm"), camm_slot::create},
                                                              {four_cc("scrn"), scrn_slot::set_layout},
                                                              {four_cc("tdta"), tdta_slot::init_pos},
                                                              {four_cc("ggui"), ggui_slot::set_tuning_callback},
                                                              {four_cc("ggui"), ggui_slot::set_menu_visible}};
    EXPECT_EQ(order, expected);

    const auto layout = calls_to(four_cc("scrn"), scrn_slot::set_layout);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].word(0), 1u);
    // The layout call receives the address of the editor's camera field, not the camera itself.
    // The next line checks that the field holds the created camera.
    EXPECT_EQ(layout[0].word(1), editor_field(tedt_editor::camera));
    EXPECT_EQ(ram.read_u32(editor_field(tedt_editor::camera)), camera_);
    const auto locator = calls_to(four_cc("tdta"), tdta_slot::init_pos);
    ASSERT_EQ(locator.size(), 1u);
    EXPECT_EQ(locator[0].word(0), editor_field(tedt_editor::track_locator));
    const auto builder = calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback);
    ASSERT_EQ(builder.size(), 1u);
    // The callback is a code address, so the expected value is the module's load address plus the
    // function's offset and changes with where the image lands.
    EXPECT_EQ(builder[0].word(0), image() + tedt::tedt_buildGui_offset);
    EXPECT_EQ(calls_to(four_cc("ggui"), ggui_slot::set_menu_visible).at(0).word(0), 0u);
    EXPECT_EQ(float_at(camera_distance_), 10.0f);
    EXPECT_EQ(tedt_assets().acquired, expected_models());

    // The eight arrays in list order, each list's records before its handles.
    std::vector<uint32_t> sizes;
    for (const SpyCall& call : calls_to(heap_tag, heap_alloc)) {
        sizes.push_back(call.word(0));
    }
    // Handles take 4 bytes, so 200, 400, 120 and 80 bytes mean capacities of 50, 100, 30 and 20.
    // The records then come to 2200/50 = 44, 4400/100 = 44, 480/30 = 16 and 320/20 = 16 bytes.
    // Comparing the whole vector also rejects any additional allocation seen by the spy.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{2200, 200, 4400, 400, 480, 120, 320, 80}));
}

TEST_F(TrackObjectEditorModule, EntryWithoutATrackLeavesTheLocatorAlone) {
    load(false);
    // No slot is given, so a call to tdta through any slot fails the test.
    EXPECT_TRUE(calls_to(four_cc("tdta")).empty());
    EXPECT_EQ(editor_s32(tedt_editor::camera_mode), tedt::camera_mode::free);
    EXPECT_EQ(editor_s32(tedt_editor::mode), tedt::mode::markers);
    EXPECT_EQ(calls_to(four_cc("scrn"), scrn_slot::set_layout).size(), 1u);
}

TEST_F(TrackObjectEditorModule, EntryStartsTheStateAndEmptyLists) {
    load(true);
    // Reads nine consecutive floats starting at the position field, so the check depends on the
    // layout as well as the values: the third is 100 and the others are 0.
    EXPECT_EQ(floats_at(editor_field(tedt_editor::position), 9),
              (std::vector<float>{0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(matrix_at(editor_field(tedt_editor::camera_matrix)), identity);
    EXPECT_EQ(editor_s32(tedt_editor::controller), 0);
    EXPECT_EQ(editor_s32(tedt_editor::camera_mode), 0);
    // Raw numbers are used here where the test without a track uses the named constants, so
    // changing a constant's value shows up as a failure.
    EXPECT_EQ(editor_s32(tedt_editor::mode), 1);
    EXPECT_EQ(editor_s32(tedt_editor::selected), -1);
    EXPECT_EQ(editor_s32(tedt_editor::item_count), 0);
    EXPECT_EQ(editor_s32(tedt_editor::marker_flag), 0);
    // Seven adjacent floats from marker_red on: four ones followed by three zeros.
    EXPECT_EQ(floats_at(editor_field(tedt_editor::marker_red), 7),
              (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}));
    for (const uint32_t kind : {tedt_editor::prop_kind, tedt_editor::power_up_kind, tedt_editor::letter_kind}) {
        EXPECT_EQ(editor_s32(kind), 0);
    }

    for (const tedt::ObjectList& list : tedt::lists) {
        EXPECT_EQ(count_of(list), 0);
        // Asserted before the slots are read, since a list without arrays would have no valid
        // addresses to look at.
        ASSERT_NE(records_of(list), 0u);
        for (uint32_t i = 0; i < list.capacity; ++i) {
            // Every slot up to the capacity is checked, not just those below the count, because
            // shutdown goes by the handles and a stray value in an unused slot would be freed as
            // an object.
            ASSERT_EQ(handle_of(list, i), tedt::no_handle) << i;
        }
    }
    for (uint32_t i = 0; i < tedt::markers.capacity; ++i) {
        const uint32_t m = record_of(tedt::markers, i);
        // A marker record is ten floats, six zeros then four ones, followed by the flag word: 40 +
        // 4 = 44 bytes.
        ASSERT_EQ(floats_at(m, 10), (std::vector<float>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1})) << i;
        ASSERT_EQ(ram.read_u32(m + tedt::marker::flag), 0u) << i;
    }
    for (uint32_t i = 0; i < tedt::props.capacity; ++i) {
        const uint32_t p = record_of(tedt::props, i);
        ASSERT_EQ(ram.read_u32(p), 0u) << i;
        // A prop record starts with one integer word, so its floats begin at offset 4: seven
        // zeros, then three ones, again 44 bytes in total.
        ASSERT_EQ(floats_at(p + 4, 10), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1})) << i;
    }
    for (const tedt::ObjectList& list : {tedt::power_ups, tedt::letters}) {
        for (uint32_t i = 0; i < list.capacity; ++i) {
            const uint32_t r = record_of(list, i);
            ASSERT_EQ(ram.read_u32(r), 0u);
            // These records hold one word and three floats, 4 + 12 = 16 bytes.
            ASSERT_EQ(floats_at(r + 4, 3), (std::vector<float>{0, 0, 0}));
        }
    }
}

TEST_F(TrackObjectEditorModule, ShutdownFreesTheUsedHandlesInListOrderBeforeTheArrays) {
    load(true);
    put_handle(tedt::markers, 0, 7);
    put_handle(tedt::markers, 3, 9);
    // Slot 99 is the last of the 100 props and slot 19 below the last of the 20 letters, so a scan
    // that stops early misses them.
    put_handle(tedt::props, 99, 11);
    put_handle(tedt::power_ups, 0, 13);
    put_handle(tedt::letters, 19, 15);
    // The count is 2 while the used marker slots are 0 and 3, and the prop count stays 0 although
    // slot 99 is used. Shutdown must therefore look at the handles over the full capacity instead
    // of trusting the counts.
    put_count(tedt::markers, 2);
    std::vector<uint32_t> arrays;
    for (const tedt::ObjectList& list : tedt::lists) {
        // The addresses are noted before unloading because they are needed afterwards to recognise
        // the arrays among the freed blocks. Index 2n holds a list's records and 2n + 1 its
        // handles.
        arrays.push_back(records_of(list));
        arrays.push_back(handles_of(list));
    }
    const uint32_t pause = get(four_cc("paus"));
    ASSERT_NE(pause, 0u);
    // Drops the calls made while loading, so the loop below sees only those of the shutdown.
    spy_calls().clear();

    unload();
    std::vector<std::pair<uint32_t, uint32_t>> frees;
    for (const SpyCall& call : spy_calls()) {
        if (call.tag == four_cc("DOBJ")) {
            // Any call to DOBJ during shutdown other than a free is an error.
            EXPECT_EQ(call.slot, dobj_slot::free);
            frees.emplace_back(call.tag, call.word(0));
        } else if (call.tag == heap_tag && call.slot == heap_free &&
                   std::find(arrays.begin(), arrays.end(), call.word(0)) != arrays.end()) {
            frees.emplace_back(call.tag, call.word(0));
        }
    }
    const uint32_t d = four_cc("DOBJ"), h = heap_tag;
    // For the markers, handles 7 and 9 go first, then arrays[0] and arrays[1]. Only after that
    // does the prop handle 11 follow, so each list is finished before the next begins.
    const std::vector<std::pair<uint32_t, uint32_t>> expected{
        {d, 7},  {d, 9},         {h, arrays[0]}, {h, arrays[1]}, {d, 11},        {h, arrays[2]}, {h, arrays[3]},
        {d, 13}, {h, arrays[4]}, {h, arrays[5]}, {d, 15},        {h, arrays[6]}, {h, arrays[7]}};
    EXPECT_EQ(frees, expected);
    EXPECT_EQ(ram.read_u32(tedt_words::power_ups), 0u);
    EXPECT_EQ(ram.read_u32(tedt_words::letters), 0u);
    // What the entry acquired goes back: its pwup, lttr and paus and every model.
    EXPECT_EQ(get(four_cc("pwup")), 0u);
    EXPECT_EQ(get(four_cc("lttr")), 0u);
    EXPECT_EQ(get(four_cc("paus")), 0u);
    // Models are released in the same order in which they were acquired, not in reverse.
    EXPECT_EQ(tedt_assets().released, expected_models());
    EXPECT_TRUE(tedt_assets().references.empty());
}

TEST_F(TrackObjectEditorModule, LoadingAndUnloadingAgainLeavesTheHeapAsItWas) {
    const uint32_t free_before = free_total();
    for (int round = 0; round < 2; ++round) {
        // The first round loads with a track and the second without, so both entry paths must
        // return all their memory.
        load(round == 0);
        // Shows that loading really took memory; otherwise the equality after unloading would
        // prove nothing.
        ASSERT_LT(free_total(), free_before);
        unload();
        EXPECT_EQ(free_total(), free_before) << round;
        EXPECT_EQ(get(tedt::module.tag()), 0u);
    }
    EXPECT_TRUE(tedt_assets().references.empty());
}

TEST_F(TrackObjectEditorModule, AFailedAllocationLeavesOnlyThatListEmptyOfArrays) {
    // Props have 100 slots, so this fails the 400-byte request for their handles. No other array
    // has that size, and the 4400-byte record array is requested first and succeeds.
    tedt_assets().failing_sizes = {tedt::props.capacity * 4};
    const uint32_t free_before = free_total();
    load(true);
    EXPECT_EQ(records_of(tedt::props), 0u);
    EXPECT_EQ(handles_of(tedt::props), 0u);
    // The prop records that did come go back at once.
    const auto allocations = calls_to(heap_tag, heap_alloc);
    const auto prop_records =
        std::find_if(allocations.begin(), allocations.end(), [](const SpyCall& call) { return call.word(0) == 4400; });
    // Guards the dereference of prop_records below, which would be invalid at the end iterator.
    ASSERT_NE(prop_records, allocations.end());
    bool freed = false;
    for (const SpyCall& call : calls_to(heap_tag, heap_free)) {
        // Word 0 of the allocation is the requested size; word 1 is matched against the address
        // handed to the free.
        freed = freed || call.word(0) == prop_records->word(1);
    }
    EXPECT_TRUE(freed);
    for (const tedt::ObjectList& list : {tedt::markers, tedt::power_ups, tedt::letters}) {
        ASSERT_NE(records_of(list), 0u);
        // The last slot is checked to show that the other lists were filled to their end despite
        // the failure.
        EXPECT_EQ(handle_of(list, list.capacity - 1), tedt::no_handle);
    }
    // With one marker handle set, shutdown must free exactly that one and pass over the prop list,
    // whose array addresses are 0.
    put_handle(tedt::markers, 1, 21);
    spy_calls().clear();
    unload();
    const auto frees = calls_to(four_cc("DOBJ"), dobj_slot::free);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].word(0), 21u);
    EXPECT_EQ(free_total(), free_before);
}

class TrackObjectEditorModuleWithoutNeighbours : public TrackObjectEditorModule {
protected:
    // This body runs after the base constructors, so the list takes effect only for what happens
    // later, such as load.
    TrackObjectEditorModuleWithoutNeighbours() { left_out_ = {four_cc("pwup"), four_cc("lttr"), four_cc("paus")}; }
};

TEST_F(TrackObjectEditorModuleWithoutNeighbours, TheEditorRunsWithoutPwupLttrAndPaus) {
    load(true);
    EXPECT_EQ(ram.read_u32(tedt_words::power_ups), 0u);
    EXPECT_EQ(ram.read_u32(tedt_words::letters), 0u);
    EXPECT_EQ(cell_u32(tedt_state::pause_module), 0u);
    // Only the marker's and the props' models.
    std::vector<AssetCall> models{{model_type, marker_model}};
    // With pwup and lttr absent there are no kinds to look up, so the expected list ends after the
    // props.
    for (const int16_t id : prop_models) {
        if (id != -1) {
            models.push_back({model_type, id});
        }
    }
    EXPECT_EQ(tedt_assets().acquired, models);
    for (const tedt::ObjectList& list : tedt::lists) {
        EXPECT_NE(records_of(list), 0u);
    }
    // A replay frame's drawing has no pause module to hand over to.
    ram.write_u16(tedt_globals::replay, 1);
    tedt_call(tedt::slot::draw);
    EXPECT_FALSE(calls_to(four_cc("FONT")).empty());
    unload();
    EXPECT_EQ(tedt_assets().released, models);
    EXPECT_EQ(get(tedt::module.tag()), 0u);
}

// Derives from the world directly and passes pwup and lttr to it, because the test reads the kind
// tables out of those modules' images.
class TrackObjectEditorModuleWithMarkerModules : public TrackObjectEditorWorld {
protected:
    TrackObjectEditorModuleWithMarkerModules() : TrackObjectEditorWorld({four_cc("pwup"), four_cc("lttr")}) {}
};

TEST_F(TrackObjectEditorModuleWithMarkerModules, TheKindsModelsAreThoseTheMarkerModulesName) {
    load(true);
    std::vector<AssetCall> kinds;
    namespace pwup = game::battle::power_up_markers;
    namespace lttr = game::battle::letter_markers;
    for (int32_t kind = 0; kind < power_up_kinds; ++kind) {
        // The expected id is the first word of each table entry, at kinds + kind_bytes * kind, so
        // the test follows the module's own table instead of a second list of ids.
        kinds.push_back(
            {model_type, static_cast<int32_t>(image_word(four_cc("pwup"), pwup::state::kinds + kind_bytes * kind))});
    }
    for (int32_t kind = 0; kind < letter_kinds; ++kind) {
        kinds.push_back(
            {model_type, static_cast<int32_t>(image_word(four_cc("lttr"), lttr::state::kinds + kind_bytes * kind))});
    }
    const std::vector<AssetCall>& acquired = tedt_assets().acquired;
    // Ensures that stepping back kinds.size() elements from the end stays inside the vector.
    ASSERT_GE(acquired.size(), kinds.size());
    // Only the tail is compared, since the marker and prop models are acquired before the kinds.
    EXPECT_EQ(std::vector<AssetCall>(acquired.end() - static_cast<std::ptrdiff_t>(kinds.size()), acquired.end()),
              kinds);
    unload();
    EXPECT_EQ(get(four_cc("pwup")), 0u);
    EXPECT_EQ(get(four_cc("lttr")), 0u);
    EXPECT_TRUE(tedt_assets().references.empty());
}

} // namespace
} // namespace track_object_editor_module_test
