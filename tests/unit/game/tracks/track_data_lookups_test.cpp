// The track data module's records and lookups on the track of the examples (sections
// of 4, 2 and 5 segments of length 10): the module at two addresses with its slots and
// routines, the distance table, keys to indices and back, the ends of the track, the
// segment a key names, a reload that starts from zero, and a track without sections.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/kit/module_exports.h"
#include "track_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace track_data_lookups_test {
namespace {

namespace sr = synthetic_rom;
using tdta::track_key::make;

// Track ids follow the order in which SetUp fills tracks_: 0 is the ladder, 1 the file without
// sections.
constexpr uint32_t ladder_id = 0;
constexpr uint32_t no_sections_id = 1;

// Fixture with two track files and a loaded module, but no track: a test calls load_track itself,
// so the state before any load can be examined too.
class TrackLookups : public TrackWorld {
protected:
    void SetUp() override {
        const sr::track::TrackLayout ladder = ladder_track();
        // The second file carries the ladder's segments chunk and no sections, so it has segment
        // data that no key can reach.
        tracks_ = {
            sr::track::track_file(ladder, false),
            sr::track::track_file({{sr::track::segments_tag, sr::track::segments_chunk(ladder.segments), false}})};
        TrackWorld::SetUp();
    }

    uint32_t segment(uint32_t key) { return tdta_call(tdta::slot::segment, {key}).v0; }
    // Reads the segment array's address through the module's track data pointer, so it needs a
    // track loaded first.
    uint32_t segments() {
        return word(cell(tdta::state::track_data) + game::tracks::track_data_asset::track_data::segments);
    }
};

TEST_F(TrackLookups, ModuleLoadsAtTwoAddressesAndAReloadStartsFromZero) {
    uint32_t previous = 0;
    for (int load_number = 0; load_number < 2; ++load_number) {
        // Holds trivially in the first round; in the second it proves that the module really
        // moved, without which the address checks below would show nothing new.
        ASSERT_NE(module_, previous);
        previous = module_;
        const uint32_t image = image_of(tdta_tag, module_);
        EXPECT_EQ(tdta::module.base(), image);
        for (uint32_t slot = 0; slot < tdta::slot::count; ++slot) {
            // An export is stored as an offset into the image, so a filled slot must read as image
            // plus offset after loading, while an empty one reads as 0.
            const uint32_t place = tdta::module.exports()[slot];
            EXPECT_EQ(game::kit::export_slot(rdram(), module_, slot),
                      place == game::kit::empty_export_slot ? 0u : image + place)
                << slot;
        }
        for (const game::kit::Routine& routine : tdta::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        // This has to run before load_track writes to the state. The second round is the telling
        // one, since the first load left values behind.
        for (uint32_t at = tdta::state::data_end; at < tdta::state::data_end + tdta::state::bss_bytes; at += 4) {
            EXPECT_EQ(cell(at), 0u) << std::hex << at;
        }
        // Dirties the state with a track, a skip range and a warp box, so that the next load has
        // something to start afresh from.
        load_track(ladder_id);
        caller().single(1.0f).single(2.0f).call_export(module_, tdta::slot::add_skip_range);
        tdta_call(tdta::slot::set_warp_boxes, {1, alloc(tdta::warp_box::size)});
        EXPECT_EQ(cell(tdta::state::segment_total), 11u);
        unload_module();
        // These blocks are never freed, so they take up the space the unloaded module gave back.
        for (int k = 0; k < 16; ++k) {
            ASSERT_NE(alloc(0x400), 0u); // the next load lies elsewhere
        }
        load_module();
    }
}

TEST_F(TrackLookups, DistanceTableStartsAtZeroAndAddsEachLength) {
    load_track(ladder_id);
    ASSERT_EQ(cell(tdta::state::segment_total), 11u);
    EXPECT_EQ(tdta_call(tdta::slot::segment_total).v0, 11u);
    std::vector<float> expected;
    // Eleven entries for eleven segments: each is the sum of the lengths before it, so the last is
    // 100 and the full length of 110 is not in the table.
    for (int k = 0; k <= 10; ++k) {
        expected.push_back(10.0f * static_cast<float>(k));
    }
    EXPECT_EQ(floats_at(cell(tdta::state::start_distances), 11), expected);
    // Section 0 has 4 segments, so key (1, 1) is index 4 + 1 = 5 and starts at 5 x 10 = 50.
    EXPECT_EQ(tdta_call(tdta::slot::start_distance, {make(1, 1)}).f0, 50.0f);
    EXPECT_EQ(tdta_call(tdta::slot::start_distance, {make(2, 4)}).f0, 100.0f);
    // An index at or past the total, or before the table, has no start distance.
    EXPECT_EQ(tdta_call(tdta::slot::start_distance, {make(2, 5)}).f0, 0.0f);
    EXPECT_EQ(tdta_call(tdta::slot::start_distance, {make(0, -1)}).f0, 0.0f);
}

TEST_F(TrackLookups, KeysIndicesAndTheEndsOfTheTrack) {
    load_track(ladder_id);
    struct Case {
        const char* what;
        uint32_t slot;
        uint32_t argument;
        uint32_t key;
    };
    // The sections start at indices 0, 4 and 6, so index 10 is segment 10 - 6 = 4 of section 2.
    // The two ends differ: stepping past the last segment gives (-1, 0), stepping before the first
    // gives (-1, -1).
    const Case cases[] = {
        {"index 4", tdta::slot::key_from_index, 4, make(1, 0)},
        {"index 10", tdta::slot::key_from_index, 10, make(2, 4)},
        {"index 0", tdta::slot::key_from_index, 0, make(0, 0)},
        {"past the total", tdta::slot::key_from_index, 11, make(-1, -1)},
        {"within a section", tdta::slot::next_key, make(0, 1), make(0, 2)},
        {"into the next section", tdta::slot::next_key, make(0, 3), make(1, 0)},
        {"past the last segment", tdta::slot::next_key, make(2, 4), make(-1, 0)},
        {"back into a section", tdta::slot::prev_key, make(1, 0), make(0, 3)},
        {"back within a section", tdta::slot::prev_key, make(2, 3), make(2, 2)},
        {"before the first segment", tdta::slot::prev_key, make(0, 0), make(-1, -1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_call(c.slot, c.argument), c.key) << c.what;
    }
    for (uint32_t n = 0; n < 11; ++n) {
        EXPECT_EQ(tdta_call(tdta::slot::index_from_key, {key_call(tdta::slot::key_from_index, n)}).v0, n);
    }
    EXPECT_EQ(tdta_call(tdta::slot::index_from_key, {make(1, 1)}).v0, 5u);
    EXPECT_EQ(tdta_call(tdta::slot::index_from_key, {make(0, 3)}).v0, 3u);
    // A negative section is not rejected: no section lengths are added and the segment part comes
    // back. The result 2 is also the index of (0, 2), so an index alone does not show that its key
    // was off the track.
    EXPECT_EQ(tdta_call(tdta::slot::index_from_key, {make(-1, 2)}).v0, 2u);
}

TEST_F(TrackLookups, SegmentsOfKeysAndWhatTheyAnswer) {
    load_track(ladder_id);
    EXPECT_EQ(segment(make(2, 4)), segments() + 10 * tdta::segment::size);
    EXPECT_EQ(segment(make(1, 1)), segments() + 5 * tdta::segment::size);
    // The segment part is checked against its own section: (0, 4) gives 0 and does not run on into
    // section 1, although index 4 exists.
    for (const uint32_t off : {make(-1, 0), make(0, -1), make(0, 4), make(3, 0), make(-2, 1)}) {
        EXPECT_EQ(segment(off), 0u) << std::hex << off;
    }
    const uint32_t point = alloc(12);
    EXPECT_EQ(tdta_call(tdta::slot::point_at_index, {point, 6}).v0, point);
    EXPECT_EQ(floats_at(point, 3), (std::vector<float>{0.0f, 60.0f, 0.0f}));
    // Index 11 equals the total, the first one out of range, and yields the module's default
    // point.
    tdta_call(tdta::slot::point_at_index, {point, 11});
    EXPECT_EQ(floats_at(point, 3), floats_at(tdta::module.address_of(tdta::state::default_point), 3));
    // The literal values keep the comparison above from passing on two equally wrong points.
    EXPECT_EQ(floats_at(point, 3), (std::vector<float>{-7.5f, 13.25f, 2.125f}));

    const uint32_t steep = segment(make(1, 0));
    put_floats(steep + tdta::segment::forward, {0.0f, 0.6f, 0.8f});
    EXPECT_EQ(tdta_call(tdta::slot::forward_z, {make(1, 0)}).f0, 0.8f);
    EXPECT_EQ(tdta_call(tdta::slot::forward_z, {make(-1, 0)}).f0, 0.0f);
    // The path-editing entry points do nothing; the key scalar is 0.0.
    EXPECT_EQ(tdta_call(tdta::slot::path_menu_action_b).v0, 0u);
    EXPECT_EQ(tdta_call(tdta::slot::key_scalar, {make(1, 0)}).f0, 0.0f);
}

TEST_F(TrackLookups, InitPosClearsTheFieldsAndLeavesTheLastTwoBytes) {
    // Every field starts out non-zero, so a field that init_pos skipped would show.
    const uint32_t pos = new_pos(make(2, 3), 777, 12.5f, -0.25f);
    tdta_call(tdta::slot::init_pos, {pos});
    EXPECT_EQ(pos_key(pos), make(0, 0));
    EXPECT_EQ(pos_distance(pos), 0.0f);
    EXPECT_EQ(pos_lateral(pos), 0.0f);
    EXPECT_EQ(pos_fraction(pos), 0u);
    EXPECT_EQ(ram.read_u16(pos + 0xE), 0xBEEFu);
}

TEST_F(TrackLookups, ATrackWithoutSectionsOrNoneLoadedHasNoSegments) {
    // No track is loaded yet, and the lookups must answer 0 here as well.
    EXPECT_EQ(tdta_call(tdta::slot::segment_total).v0, 0u);
    EXPECT_EQ(segment(make(0, 0)), 0u);
    load_track(no_sections_id);
    // The track data is present although the total is 0, so a non-zero pointer does not mean that
    // there are segments.
    EXPECT_NE(cell(tdta::state::track_data), 0u);
    EXPECT_EQ(cell(tdta::state::segment_total), 0u);
    EXPECT_EQ(tdta_call(tdta::slot::segment_total).v0, 0u);
    EXPECT_EQ(segment(make(0, 0)), 0u);
    EXPECT_EQ(key_call(tdta::slot::next_key, make(0, 0)), make(-1, 0));
}

TEST_F(TrackLookups, ShutdownLeavesTheAssetAndTheTableInPlace) {
    load_track(ladder_id);
    // The address is read before unloading, because the cell that holds it belongs to the module's
    // own state.
    const uint32_t table = cell(tdta::state::start_distances);
    unload_module();
    // The count is still 1 after the unload, so shutdown did not drop the asset's reference.
    EXPECT_EQ(call(qzAssetGetRefCount, {track_asset_tag, ladder_id}), 1u);
    EXPECT_NE(call(qzAssetGet, {track_asset_tag, ladder_id}), 0u);
    EXPECT_EQ(floats_at(table, 3), (std::vector<float>{0.0f, 10.0f, 20.0f})) << "the table stays allocated";
}

} // namespace
} // namespace track_data_lookups_test
} // namespace engine_test
