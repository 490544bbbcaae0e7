// QZTT and QZVL as the asset directory uses them: track and volume files written by the
// image builder, loaded through qzAssetAcquire into their records (checked at every
// offset, big-endian), plain and packed chunks alike, and files whose counts pass their
// chunks, or whose sections pass the segments, refused with the heap as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "track_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace track_data_asset_test {
namespace {

namespace qztt = game::tracks::track_data_asset;
namespace qzvl = game::tracks::volume_list_asset;
namespace sr = synthetic_rom;
using game::kit::GuestRecord;

// Wraps data in one tagged chunk of a file under test. The packed flag defaults to false, so a
// chunk is stored plain unless the caller asks otherwise.
sr::Chunk chunk(uint32_t tag, std::vector<uint8_t> data, bool packed = false) {
    return {tag, std::move(data), packed};
}

// Drops bytes from the end and leaves the leading count alone, so the count promises more than the
// chunk holds. The caller must not cut more than there is: the unsigned subtraction would wrap to
// a huge size.
std::vector<uint8_t> cut(std::vector<uint8_t> data, size_t bytes) {
    data.resize(data.size() - bytes);
    return data;
}

/// A chunk whose count says more records than it holds.
std::vector<uint8_t> overcounted(std::vector<uint8_t> data, uint32_t extra) {
    // The count is the chunk's first four bytes, highest byte first, so data must hold at least
    // four. With bytes 0, 0, 0, 20 and an extra of 1 the count becomes 21 while the records stay
    // as they were.
    const uint32_t count =
        (uint32_t{data[0]} << 24 | uint32_t{data[1]} << 16 | uint32_t{data[2]} << 8 | data[3]) + extra;
    // Writes the count back in the same byte order: the shifts run 24, 16, 8, 0.
    for (int k = 0; k < 4; ++k) {
        data[k] = static_cast<uint8_t>(count >> (24 - 8 * k));
    }
    return data;
}

// The files are built from this layout and the loaded records are compared with it, so a change
// here moves both sides together. Code below takes its segment 3 and its section 1, so it needs at
// least four segments and two sections.
const sr::track::TrackLayout ladder = ladder_track();
const std::vector<sr::track::Volume> course_volumes = sr::track::course_volumes(sr::track::synthetic_course());

// A file the loader must refuse, with the reason printed when a check on it fails.
struct Corrupt {
    const char* why;
    std::vector<uint8_t> file;
};

// The order matters: SetUp appends these files after the good ones, and the refusal test builds
// the list again and finds entry k at first_corrupt_id + k.
std::vector<Corrupt> corrupt_tracks() {
    const auto sections = sr::track::sections_chunk(ladder.sections);
    const auto segments = sr::track::segments_chunk(ladder.segments);
    // In this layout and the next the chunks' own counts agree with their data, so nothing but a
    // comparison of sections with segments can refuse them.
    sr::track::TrackLayout past = ladder;
    past.sections.back().segment_count += 1; // the last section reaches one past the segments
    sr::track::TrackLayout far = ladder;
    // This start is 16 below 2^32, so a 32-bit sum of start and count comes round to a small
    // number once the count reaches 16. A check on that sum alone would then let the section
    // through.
    far.sections[1].first_segment = 0xFFFFFFF0u;
    // The huge count tries the size arithmetic: if a section takes eight bytes, 0x20000000 more of
    // them add 2^32 bytes, which is 0 in 32 bits. The last file fails after good chunks have been
    // read, so whatever was allocated for those must be given back.
    return {
        {"a segment count past its chunk",
         sr::track::track_file(
             {chunk(sr::track::segments_tag, overcounted(segments, 1)), chunk(sr::track::sections_tag, sections)})},
        {"a huge section count",
         sr::track::track_file({chunk(sr::track::sections_tag, overcounted(sections, 0x20000000u))})},
        {"a chunk without its count", sr::track::track_file({chunk(sr::track::segments_tag, {0, 0})})},
        {"a section past the segments", sr::track::track_file(past, false)},
        {"a section whose first segment wraps", sr::track::track_file(far, true)},
        {"a good file then a cut segment chunk",
         sr::track::track_file({chunk(sr::track::sections_tag, sections), chunk(sr::track::segments_tag, segments),
                                chunk(sr::track::segments_tag, cut(segments, 8), true)})},
    };
}

std::vector<Corrupt> corrupt_volume_files() {
    const auto volumes = sr::track::volumes_chunk(course_volumes);
    std::vector<uint8_t> planes_past = volumes;
    // Bytes 0 to 3 hold the volume count and bytes 4 to 7 the plane count, highest byte first, so
    // byte 7 is the lowest one.
    planes_past[7] = 200; // the first volume's plane count
    // The empty chunk differs from a file with no such chunk: here the tag is present but its
    // count is missing, which is refused, while a file lacking the tag loads as an empty list.
    return {
        {"a volume count past the chunk",
         sr::track::volume_file({chunk(sr::track::volumes_tag, overcounted(volumes, 1))})},
        {"a plane count past the chunk", sr::track::volume_file({chunk(sr::track::volumes_tag, planes_past)})},
        {"the last radius cut off", sr::track::volume_file({chunk(sr::track::volumes_tag, cut(volumes, 4))})},
        {"an empty chunk", sr::track::volume_file({chunk(sr::track::volumes_tag, {})})},
    };
}

// The ids of the test's asset directory.
constexpr uint32_t ladder_id = 0;
// Each id is the file's position in tracks_, so these constants and the list in SetUp must change
// together.
constexpr uint32_t packed_id = 1;
constexpr uint32_t no_sections_id = 2;
constexpr uint32_t two_chunks_id = 3;
// Equals the number of good track files placed before the corrupt ones.
constexpr uint32_t first_corrupt_id = 4;

// Volume files have their own directory type, so their ids start again from 0 and follow the order
// of volumes_.
constexpr uint32_t volumes_id = 0;
constexpr uint32_t no_vobj_id = 1;
constexpr uint32_t two_vobj_id = 2;
constexpr uint32_t first_corrupt_volumes_id = 3;

// Fills the asset directory with good and corrupt files of both types, and compares loaded records
// in guest memory with the layouts the files were written from.
class TrackAssets : public TrackWorld {
protected:
    void SetUp() override {
        const auto segments = sr::track::segments_chunk(ladder.segments);
        // In the fourth file the first segments chunk holds a single segment, fewer than the
        // sections cover, and the full chunk comes last. Checking sections against segments before
        // every chunk is read would refuse this good file.
        tracks_ = {
            sr::track::track_file(ladder, false), sr::track::track_file(ladder, true),
            sr::track::track_file({chunk(sr::track::segments_tag, segments)}),
            sr::track::track_file({chunk(sr::track::segments_tag, sr::track::segments_chunk({ladder.segments[3]})),
                                   chunk(sr::track::sections_tag, sr::track::sections_chunk(ladder.sections)),
                                   chunk(sr::track::segments_tag, segments, true)})};
        for (const Corrupt& c : corrupt_tracks()) {
            tracks_.emplace_back(c.file);
        }
        const auto chunk_of = [](const std::vector<sr::track::Volume>& v) {
            return chunk(sr::track::volumes_tag, sr::track::volumes_chunk(v));
        };
        // The third file's first chunk has one volume and its second the whole list, so a loader
        // that kept the first or joined the two would give a wrong count.
        volumes_ = {
            sr::track::volume_file({chunk_of(course_volumes)}),
            sr::track::volume_file({chunk(four_cc("INFO"), {1, 2})}),
            sr::track::volume_file({chunk_of({course_volumes[1]}),
                                    chunk(sr::track::volumes_tag, sr::track::volumes_chunk(course_volumes), true)})};
        for (const Corrupt& c : corrupt_volume_files()) {
            volumes_.emplace_back(c.file);
        }
        // Runs after both lists are filled, because the base class sets up the world from them.
        TrackWorld::SetUp();
    }

    // Gives the guest address of the loaded record, or 0 when the file is refused. Each successful
    // acquire needs a matching qzAssetRelease before the heap is compared.
    uint32_t acquire_track(uint32_t id) { return call(qzAssetAcquire, {track_asset_tag, id}); }
    uint32_t acquire_volumes(uint32_t id) { return call(qzAssetAcquire, {volume_asset_tag, id}); }

    // Compares exactly, without a tolerance, since loading should carry the floats over unchanged.
    // The index k just labels a failure.
    void expect_vec3(uint32_t address, sr::track::Vec3 v, uint32_t k) {
        EXPECT_EQ(floats_at(address, 3), (std::vector<float>{v.x, v.y, v.z})) << k;
    }

    /// Checks the TrackData record against the layout, at every offset.
    void expect_track(uint32_t address, const sr::track::TrackLayout& layout) {
        const GuestRecord r(rdram(), address);
        // The counts are asserted before the loops so that a wrong one stops the walk over the
        // arrays. A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(r.u32(qztt::track_data::segment_count), layout.segments.size());
        ASSERT_EQ(r.u32(qztt::track_data::section_count), layout.sections.size());
        for (uint32_t k = 0; k < layout.segments.size(); ++k) {
            // The record holds the guest address of a contiguous array, so segment k lies k record
            // sizes beyond it.
            const uint32_t s = r.u32(qztt::track_data::segments) + k * tdta::segment::size;
            const sr::track::Segment& e = layout.segments[k];
            expect_vec3(s + tdta::segment::up, e.up, k);
            expect_vec3(s + tdta::segment::point, e.point, k);
            expect_vec3(s + tdta::segment::forward, e.forward, k);
            expect_vec3(s + tdta::segment::side, e.side, k);
            EXPECT_EQ(float_at(s + tdta::segment::length), e.length) << k;
            EXPECT_EQ(float_at(s + tdta::segment::width), e.width) << k;
        }
        for (uint32_t k = 0; k < layout.sections.size(); ++k) {
            const uint32_t s = r.u32(qztt::track_data::sections) + k * tdta::section::size;
            EXPECT_EQ(word(s + tdta::section::first_segment), layout.sections[k].first_segment) << k;
            EXPECT_EQ(word(s + tdta::section::segment_count), layout.sections[k].segment_count) << k;
        }
    }

    void expect_volumes(uint32_t address, const std::vector<sr::track::Volume>& volumes) {
        const GuestRecord list(rdram(), address);
        ASSERT_EQ(list.u32(qzvl::volume_list::volume_count), volumes.size());
        for (uint32_t k = 0; k < volumes.size(); ++k) {
            const uint32_t v = list.u32(qzvl::volume_list::volumes) + k * qzvl::volume::size;
            const sr::track::Volume& e = volumes[k];
            ASSERT_EQ(word(v + qzvl::volume::plane_count), e.planes.size()) << k;
            expect_vec3(v + qzvl::volume::centre, e.centre, k);
            EXPECT_EQ(float_at(v + qzvl::volume::radius), e.radius) << k;
            // The plane pointer must be zero exactly when the volume has no planes; such a volume
            // is its sphere alone.
            EXPECT_EQ(word(v + qzvl::volume::planes) == 0, e.planes.empty()) << k;
            for (uint32_t p = 0; p < e.planes.size(); ++p) {
                const uint32_t plane = word(v + qzvl::volume::planes) + p * qzvl::plane::size;
                expect_vec3(plane + qzvl::plane::normal, e.planes[p].normal, p);
                EXPECT_EQ(floats_at(plane + qzvl::plane::extra, 3),
                          (std::vector<float>(e.planes[p].extra.begin(), e.planes[p].extra.end())));
                EXPECT_EQ(float_at(plane + qzvl::plane::d), e.planes[p].d) << p;
            }
        }
    }
};

TEST_F(TrackAssets, BothModulesLoadAtTwoAddressesWithTheirSlotsAndRoutines) {
    for (const game::kit::GuestModule* m : {&qztt::module, &qzvl::module}) {
        // Starts at 0, so the first load is compared with no earlier address and the second must
        // differ from the first.
        uint32_t previous = 0;
        for (int load_number = 0; load_number < 2; ++load_number) {
            const uint32_t block = acquire(m->tag());
            ASSERT_NE(block, 0u);
            EXPECT_NE(block, previous);
            previous = block;
            const uint32_t image = image_of(m->tag(), block);
            EXPECT_EQ(m->base(), image);
            // Export slots hold absolute addresses, so each must equal this load's image plus the
            // routine's offset. A slot left from the earlier load would fail here.
            for (uint32_t slot = 0; slot < 3; ++slot) {
                EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + m->exports()[slot]) << slot;
            }
            // Looks each routine up by its address in the current image, which shows that the
            // lookup follows the module when it moves.
            for (const game::kit::Routine& routine : m->routines()) {
                EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
            }
            release(m->tag());
            for (int k = 0; k < 16; ++k) {
                ASSERT_NE(alloc(0x80), 0u); // small blocks where the module stood: the next load lies elsewhere
            }
        }
    }
}

TEST_F(TrackAssets, TrackFilesLoadPlainAndPackedAndBalanceTheHeap) {
    // Both files hold the same layout, so the packed one must unpack to records equal to the plain
    // one's.
    for (const uint32_t id : {ladder_id, packed_id}) {
        const uint32_t free_before = free_total();
        const uint32_t track = acquire_track(id);
        ASSERT_NE(track, 0u) << id;
        expect_track(track, ladder);
        call(qzAssetRelease, {track_asset_tag, id});
        EXPECT_EQ(free_total(), free_before) << id;
    }
}

TEST_F(TrackAssets, AFileWithoutSectionsHasNoneAndTheLastChunkOfATagStands) {
    const uint32_t free_before = free_total();
    const uint32_t lone = acquire_track(no_sections_id);
    ASSERT_NE(lone, 0u);
    // The expected layout keeps every segment but no section, so expect_track also checks that the
    // section count is 0.
    sr::track::TrackLayout segments_only = ladder;
    segments_only.sections.clear();
    expect_track(lone, segments_only);
    EXPECT_EQ(word(lone + qztt::track_data::sections), 0u);
    // Acquired while the first track is still held, so the heap balance at the end covers two live
    // tracks.
    const uint32_t twice = acquire_track(two_chunks_id);
    ASSERT_NE(twice, 0u);
    expect_track(twice, ladder);
    call(qzAssetRelease, {track_asset_tag, no_sections_id});
    call(qzAssetRelease, {track_asset_tag, two_chunks_id});
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(TrackAssets, BadTrackFilesAreRefusedWithTheHeapAsItWas) {
    const std::vector<Corrupt> corrupt = corrupt_tracks();
    for (uint32_t k = 0; k < corrupt.size(); ++k) {
        // Measured anew for each file, so a leak is reported against the file that caused it.
        const uint32_t free_before = free_total();
        EXPECT_EQ(acquire_track(first_corrupt_id + k), 0u) << corrupt[k].why;
        EXPECT_EQ(free_total(), free_before) << corrupt[k].why;
        // The heap total would not show a file left open, so the file slots are checked as well.
        EXPECT_TRUE(every_file_slot_free()) << corrupt[k].why;
    }
}

TEST_F(TrackAssets, VolumeFilesLoadWithTheirPlanesAndSpheres) {
    const uint32_t free_before = free_total();
    const uint32_t list = acquire_volumes(volumes_id);
    ASSERT_NE(list, 0u);
    expect_volumes(list, course_volumes);
    // No 'VOBJ' chunk: an empty list; two: the second one's volumes (here packed).
    const uint32_t empty = acquire_volumes(no_vobj_id);
    // An empty list is still a record with an address; 0 would mean the file was refused.
    ASSERT_NE(empty, 0u);
    expect_volumes(empty, {});
    EXPECT_EQ(word(empty + qzvl::volume_list::volumes), 0u);
    const uint32_t second = acquire_volumes(two_vobj_id);
    ASSERT_NE(second, 0u);
    expect_volumes(second, course_volumes);
    // All three lists are live until here, so the heap can match its starting total only after the
    // last release.
    for (const uint32_t id : {volumes_id, no_vobj_id, two_vobj_id}) {
        call(qzAssetRelease, {volume_asset_tag, id});
    }
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(TrackAssets, BadVolumeFilesAreRefusedWithTheHeapAsItWas) {
    const std::vector<Corrupt> corrupt = corrupt_volume_files();
    for (uint32_t k = 0; k < corrupt.size(); ++k) {
        const uint32_t free_before = free_total();
        // Corrupt volume files follow the three good ones, so entry k has id 3 + k.
        EXPECT_EQ(acquire_volumes(first_corrupt_volumes_id + k), 0u) << corrupt[k].why;
        EXPECT_EQ(free_total(), free_before) << corrupt[k].why;
        EXPECT_TRUE(every_file_slot_free()) << corrupt[k].why;
    }
}

} // namespace
} // namespace track_data_asset_test
} // namespace engine_test
