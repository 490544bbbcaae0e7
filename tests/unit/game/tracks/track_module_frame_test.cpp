// The track modules' shared frame on the engine world: a track module of the test's,
// built only of the shared steps at track 6's offsets, loaded by the engine into track
// 6's file at a new address at each load. Its set-up takes tdta and volt into their
// qzModuleSlots words and trig into its own word and reads the placement file except in
// the editor's state; its update runs the triggers every frame and places the three
// markers of a marker race once per load, on the first frame of the race state, with the
// marker model at the image's placements, announced to the race module when it is there.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_world.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "game/race/race.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/tracks/triggers.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

// One list of routines with their offsets in track 6's file. The declarations and the module's
// routine table are both made from it, so a routine added here must also be defined below.
#define TRACK_MODULE_DOUBLE_ROUTINES(routine)  \
    routine(track_double_setup, 0x0000u)       \
    routine(track_double_shutdown, 0x0ED0u)    \
    routine(track_double_update, 0x0ED8u)

namespace engine_test {
namespace track_module_frame_test {

// Declared outside the unnamed namespace, where the definitions stand, and ahead of the routine
// table that refers to them.
KIT_DECLARE_ROUTINES(TRACK_MODULE_DOUBLE_ROUTINES)

namespace {

namespace frame = game::tracks::track_module;
namespace globals = game::main_segment::game_globals;
namespace dobj_slot = game::engine::display_objects::slot;

constexpr uint32_t track_tag = four_cc("tk06");
constexpr uint32_t trig_tag = four_cc("trig");
constexpr uint32_t race_tag = four_cc("race");
constexpr uint32_t tdta_tag = four_cc("tdta");
constexpr uint32_t volt_tag = four_cc("volt");
constexpr uint32_t dobj_tag = four_cc("DOBJ");

KIT_MODULE_ROUTINES(double_routines, TRACK_MODULE_DOUBLE_ROUTINES)
#define TRACK_MODULE_DOUBLE_EXPORTS(slot) slot(shutdown, track_double_shutdown) slot(update, track_double_update)
KIT_MODULE_EXPORTS(TRACK_MODULE_DOUBLE_EXPORTS)
static_assert(slot::shutdown == frame::slot::shutdown && slot::update == frame::slot::update);

const game::kit::GuestModule track(track_tag, double_routines(), 0x1010, exports);
// The shared steps find this module's own words through these offsets. They are offsets and not
// addresses because the module's base changes from load to load; track.address_of adds the current
// one.
const frame::TrackModuleLayout layout{track, 0x1A34, 0x1A48, 0x1A50, 0x1954, 0x1960};

// The routine that fills this list is a plain function without access to the fixture, so the list
// is static and has to be emptied around each test.
std::vector<uint32_t>& model_acquisitions() {
    static std::vector<uint32_t> ids;
    return ids;
}

// Takes the place of qzAssetAcquire. It notes the id of each QZMD request, ignores other kinds and
// returns 0 for all of them.
TRELIC_FUNC void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    if (args.word(0) == four_cc("QZMD")) {
        model_acquisitions().push_back(args.word(1));
    }
    game::kit::return_unsigned(ctx, 0);
}

} // namespace

// The exports are registered with the first argument of the set-up. The placement file comes last
// because it is read through the tdta table that acquire_track_data stores.
TRELIC_FUNC void track_double_setup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    track.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    frame::acquire_track_data(rdram, ctx);
    frame::acquire_triggers(rdram, ctx, layout);
    frame::acquire_volume_tests(rdram, ctx);
    frame::load_placement_file(rdram, ctx);
}

// Does nothing, so the markers and the neighbours' tables are not given back here.
TRELIC_FUNC void track_double_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void track_double_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    frame::update(rdram, ctx, layout);
}

namespace {

class TrackModuleFrame : public EngineWorld {
protected:
    // The tags name the neighbour modules whose calls the tests inspect. The track module itself
    // is put in through replacements_, and model requests end in asset_acquire.
    TrackModuleFrame() : EngineWorld({tdta_tag, trig_tag, race_tag, volt_tag, dobj_tag}) {
        replacements_ = {&track};
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, asset_acquire, true}};
    }

    void SetUp() override {
        model_acquisitions().clear();
        EngineWorld::SetUp();
        // DOBJ hands out handles 40, 41, ... unless a test makes it run out.
        spy_behaviours()[{dobj_tag, dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            // The count is tested before it drops: with 2 left, two calls get handles and each
            // later one gets no_display_object, without using up a handle number.
            game::kit::return_unsigned(ctx, free_objects_-- > 0 ? next_handle_++ : frame::no_display_object);
        };
        // The set-up above does not acquire DOBJ, so its table has to be in the module word before
        // the first frame places markers.
        ram.write_u32(frame::module_words::display_objects, acquire(dobj_tag));
        // State 5 with race kind 2 is the pair under which the markers are placed; a test that
        // wants another case overwrites it.
        set_state(globals::current_game_state, 5);
        ram.write_u32(frame::race_kind, 2);
    }
    void TearDown() override {
        model_acquisitions().clear();
        EngineWorld::TearDown();
    }

    void set_state(uint32_t field, int32_t value) { ram.write_u32(globals::record + field, static_cast<uint32_t>(value)); }
    /// Loads the track module (at a new address each time) and keeps its table.
    void load_track() { table_ = acquire(track_tag); }
    void unload_track() { release(track_tag); }
    // Goes through the table kept by load_track, so it is valid only between a load and its
    // unload.
    void frame_update() { call_slot(table_, frame::slot::update); }
    uint32_t cell(uint32_t offset) { return word(track.address_of(offset)); }

    uint32_t table_ = 0;
    // More than any test uses, at three markers a load; a test lowers it to run out of objects.
    int free_objects_ = 100;
    uint32_t next_handle_ = 40;
};

TEST_F(TrackModuleFrame, TheSetUpKeepsItsNeighboursTablesAndReadsThePlacementFileOutsideTheEditor) {
    // State 5 is the race and 10 the editor. Both must store the three tables, but in state 10 the
    // placement file is not read.
    for (const int32_t state : {5, 10}) {
        SCOPED_TRACE(state);
        spy_calls().clear();
        set_state(globals::current_game_state, state);
        load_track();
        ASSERT_NE(table_, 0u);
        // Acquiring a loaded module again yields the same table, which gives the value to compare
        // with. The loop below releases each of these extra acquisitions.
        EXPECT_EQ(word(frame::module_words::track_data), acquire(tdta_tag));
        EXPECT_EQ(word(frame::module_words::volume_tests), acquire(volt_tag));
        EXPECT_EQ(cell(layout.trigger_module), acquire(trig_tag));
        EXPECT_EQ(calls_to(tdta_tag, game::tracks::track_data::slot::load_placement_file).size(), state == 10 ? 0u : 1u);
        for (const uint32_t tag : {tdta_tag, volt_tag, trig_tag}) {
            release(tag);
        }
        unload_track();
    }
}

// The flag that the markers are placed lies in the module's own image, so a second frame finds it
// set while a fresh load starts with it clear.
TEST_F(TrackModuleFrame, TheMarkersArePlacedOncePerLoadAReloadPlacesThemAgainASecondFrameDoesNot) {
    // The race module has to be loaded before the first frame, or the markers would not be
    // announced.
    const uint32_t race = acquire(race_tag);
    std::vector<uint32_t> images;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        spy_calls().clear();
        model_acquisitions().clear();
        // Restarts the numbering so that both loads expect handles 40, 41 and 42.
        next_handle_ = 40;
        load_track();
        images.push_back(track.base());
        frame_update();
        frame_update();
        EXPECT_EQ(calls_to(trig_tag, game::tracks::triggers::slot::update).size(), 2u) << "the triggers every frame";
        // The model is requested once for all three markers, not once for each.
        EXPECT_EQ(model_acquisitions(), std::vector<uint32_t>{frame::marker_model});
        ASSERT_EQ(calls_to(dobj_tag, dobj_slot::alloc).size(), 3u);
        const auto models = calls_to(dobj_tag, dobj_slot::set_model);
        const auto placements = calls_to(dobj_tag, dobj_slot::set_joint_matrix);
        ASSERT_EQ(models.size(), 3u);
        ASSERT_EQ(placements.size(), 3u);
        // Handles are one word apart and placement matrices 64 bytes, so marker 2 has its handle
        // at +8 and its matrix at +128. The matrix is passed by its address in the image.
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(cell(layout.marker_handles + 4 * i), 40 + i);
            EXPECT_EQ(models[i].word(0), 40 + i);
            EXPECT_EQ(models[i].word(1), frame::marker_model);
            EXPECT_EQ(placements[i].word(0), 40 + i);
            EXPECT_EQ(placements[i].word(1), 0u);
            EXPECT_EQ(placements[i].word(2), track.address_of(layout.marker_placement + 64 * i));
        }
        EXPECT_FLOAT_EQ(float_at(placements[0].word(2) + 0x30), -125.5f) << "the image's placement";
        const auto announced = calls_to(race_tag, game::race::race::slot::set_targets);
        ASSERT_EQ(announced.size(), 1u);
        // The announcement carries the number of markers and the addresses of the handle and info
        // arrays, which the new base changes at each load.
        EXPECT_EQ(announced[0].word(0), 3u);
        EXPECT_EQ(announced[0].word(1), track.address_of(layout.marker_handles));
        EXPECT_EQ(announced[0].word(2), track.address_of(layout.marker_info));
        EXPECT_EQ(word(announced[0].word(2)), 0x8003F011u) << "the image's flag-byte addresses";
        unload_track();
    }
    // Without a different base the second pass could not show that addresses are worked out anew.
    EXPECT_NE(images[0], images[1]) << "the reload lands elsewhere";
    EXPECT_NE(race, 0u);
    release(race_tag);
}

TEST_F(TrackModuleFrame, OutsideAMarkerRaceOnlyTheTriggersRunUntilTheRaceStateComes) {
    struct Step {
        int32_t state, kind;
        bool placed;
    };
    // The first four steps each miss the state or the kind and must leave the flag clear, so the
    // fifth can still place the markers. The sixth repeats the fifth and must add nothing.
    const Step steps[] = {{14, 2, false}, {5, 1, false}, {5, 3, false}, {4, 2, false}, {5, 2, true}, {5, 2, true}};
    load_track();
    for (size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(k);
        set_state(globals::current_game_state, steps[k].state);
        ram.write_u32(frame::race_kind, static_cast<uint32_t>(steps[k].kind));
        frame_update();
        // The recorded calls are not cleared between steps, so the counts are running totals: k +
        // 1 trigger updates, and still 3 allocations after the last step.
        EXPECT_EQ(calls_to(trig_tag, game::tracks::triggers::slot::update).size(), k + 1);
        EXPECT_EQ(cell(layout.markers_placed), steps[k].placed ? 1u : 0u);
        EXPECT_EQ(calls_to(dobj_tag, dobj_slot::alloc).size(), steps[k].placed ? 3u : 0u);
    }
    unload_track();
}

TEST_F(TrackModuleFrame, WithoutTheRaceTheMarkersStandUnannouncedAndAMarkerWithNoObjectIsLeftOut) {
    // Set before the first frame, where the allocations happen, so the third marker gets no
    // object.
    free_objects_ = 2;
    load_track();
    frame_update();
    // The failed handle is stored as it came, in the third word, and the model and matrix calls
    // are made for the first two markers only.
    EXPECT_EQ(cell(layout.marker_handles + 8), frame::no_display_object);
    EXPECT_EQ(calls_to(dobj_tag, dobj_slot::set_model).size(), 2u);
    EXPECT_EQ(calls_to(dobj_tag, dobj_slot::set_joint_matrix).size(), 2u);
    EXPECT_TRUE(calls_to(race_tag).empty()) << "the race module is not loaded";
    unload_track();
}

} // namespace
} // namespace track_module_frame_test
} // namespace engine_test

#undef TRACK_MODULE_DOUBLE_EXPORTS
#undef TRACK_MODULE_DOUBLE_ROUTINES
