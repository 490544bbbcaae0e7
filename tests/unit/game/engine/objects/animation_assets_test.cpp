// The animation asset module: files made by the typed builder loaded through the asset
// directory into a QzAnim and its linked tracks, every field and every key's entry
// checked (neutral values where a key carries no value), unloaded to the byte; corrupt
// files refused with the heap as it was.
#include <gtest/gtest.h>

#include "game/engine/objects/animation_assets.h"
#include "objects_world.h"
#include "synthetic_rom/animation_asset_builder.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace objects_test {
namespace animation_assets_test {
namespace {

namespace qzan = game::engine::animation_assets;
namespace sr = synthetic_rom;

/// Track 0 carries every channel over three keys; track 1 has none over two; track 2
/// only translations, with a key that carries a rotation all the same (passed over).
sr::AnimationAsset three_tracks() {
    sr::AnimationAsset anim;
    // The header values are picked to be told apart once loaded: 10 frames over 3 blocks do not
    // divide evenly, and the reserved half-word has its top bit set.
    anim.reserved = 0xBEEF;
    anim.frame_count = 10;
    anim.block_count = 3;
    anim.channels = 0x05;
    // Each key opens with a half-word: the low 12 bits are the frame, the top four say what the
    // key carries (0x8000 normalise, 0x4000 rotation, 0x2000 translation, 0x1000 scale), and the
    // values follow in that order. So 0xC005 is frame 5 with a rotation to normalise. The track's
    // own flags decide which arrays exist, so the scale in track 1's second key is passed over
    // too.
    anim.tracks = {
        {0x0102,
         0x07,
         {{0xC005, {0.5f, -0.5f, 0.25f, 0.75f}, {}, {}},
          {0x3007, {}, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}},
          {0x4FFF, {9.0f, 8.0f, 7.0f, 6.0f}, {}, {}}},
         std::nullopt},
        {0x0033, 0x00, {{0x0001, {}, {}, {}}, {0x1002, {}, {}, {2.0f, 2.0f, 2.0f}}}, std::nullopt},
        {0x0044,
         0x02,
         {{0x6003, {1, 1, 1, 1}, {-1.0f, -2.0f, -3.0f}, {}}, {0x2004, {}, {7.0f, 8.0f, 9.0f}, {}}},
         std::nullopt},
    };
    return anim;
}

class AnimationAssets : public ObjectsWorld {
protected:
    // Reads consecutive 16-bit values in guest memory, widened so that they compare directly with
    // plain integer lists.
    std::vector<uint32_t> halves(uint32_t address, uint32_t count) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < count; ++i) {
            out.push_back(record(address).u16(2 * i));
        }
        return out;
    }
};

TEST_F(AnimationAssets, TracksAndKeysLandInLinkedRecords) {
    install({}, {sr::write_animation_file(three_tracks())});
    // Taken after the install, so the comparison at the end covers only what acquiring and
    // releasing the asset did to the heap.
    const uint32_t free_before = free_total();
    const uint32_t address = acquire_asset(animation_type, 0);
    ASSERT_NE(address, 0u);
    const auto anim = record(address);
    EXPECT_EQ(anim.u16(qzan::anim::reserved), 0xBEEF);
    EXPECT_EQ(anim.u16(qzan::anim::frame_count), 10);
    EXPECT_EQ(anim.u16(qzan::anim::block_count), 3);
    EXPECT_EQ(anim.u16(qzan::anim::block_length), 3) << "10 / 3, an integer division";
    EXPECT_EQ(anim.u8(qzan::anim::channels), 0x05);
    EXPECT_EQ(anim.u8(qzan::anim::track_count), 3);

    // The tracks form a singly linked list in file order, reached from the animation and followed
    // through each track's next field.
    const auto first = record(anim.u32(qzan::anim::first_track));
    EXPECT_EQ(first.u16(qzan::track::joint), 0x0102);
    EXPECT_EQ(first.u16(qzan::track::key_count), 3);
    EXPECT_EQ(first.u32(qzan::track::reserved), 0u);
    // The flag bits are gone from the stored frames: 0x4FFF becomes 0xFFF, which is 4095, the
    // largest frame a key can hold.
    EXPECT_EQ(halves(first.u32(qzan::track::frames), 3), (std::vector<uint32_t>{5, 7, 4095}));
    // Four floats are kept per key, even for the middle key without a rotation, which gets the
    // identity 0, 0, 0, 1. Key k therefore starts at float 4k.
    EXPECT_EQ(floats_at(first.u32(qzan::track::rotations), 12),
              (std::vector<float>{0.5f, -0.5f, 0.25f, 0.75f, 0, 0, 0, 1, 9, 8, 7, 6}));
    // One byte per key; only 0xC005 has the 0x8000 bit, as 0x4FFF carries a rotation without it.
    EXPECT_EQ(ram.read_bytes(first.u32(qzan::track::normalise), 3), (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(floats_at(first.u32(qzan::track::translations), 9), (std::vector<float>{0, 0, 0, 1, 2, 3, 0, 0, 0}));
    // A missing scale is filled with ones, where a missing translation is filled with zeros.
    EXPECT_EQ(floats_at(first.u32(qzan::track::scales), 9), (std::vector<float>{1, 1, 1, 4, 5, 6, 1, 1, 1}));

    const auto second = record(first.u32(qzan::track::next));
    EXPECT_EQ(second.u16(qzan::track::joint), 0x0033);
    EXPECT_EQ(second.u16(qzan::track::key_count), 2);
    EXPECT_EQ(halves(second.u32(qzan::track::frames), 2), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(second.u32(qzan::track::rotations), 0u) << "a track without flags has only its frames";
    EXPECT_EQ(second.u32(qzan::track::normalise), 0u);
    EXPECT_EQ(second.u32(qzan::track::translations), 0u);
    EXPECT_EQ(second.u32(qzan::track::scales), 0u);

    const auto third = record(second.u32(qzan::track::next));
    EXPECT_EQ(third.u16(qzan::track::joint), 0x0044);
    EXPECT_EQ(halves(third.u32(qzan::track::frames), 2), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(third.u32(qzan::track::rotations), 0u);
    // The exact values also show that the ignored rotation's four floats did not displace the
    // translations read from this key and the next.
    EXPECT_EQ(floats_at(third.u32(qzan::track::translations), 6), (std::vector<float>{-1, -2, -3, 7, 8, 9}))
        << "a rotation in a track without rotations is passed over";
    EXPECT_EQ(third.u32(qzan::track::next), 0u);

    release_asset(animation_type, 0);
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(AnimationAssets, NoTracksGiveANullFirstTrack) {
    sr::AnimationAsset anim;
    anim.frame_count = 4;
    anim.block_count = 4;
    // Other chunks around the animation are dropped.
    const std::vector<uint8_t> file = sr::write_chunk_file(
        four_cc("QZAN"), {{four_cc("INFO"), {1, 2, 3, 4}}, {four_cc("COMM"), sr::animation_chunk_data(anim)}});
    install({}, {file});
    const uint32_t free_before = free_total();
    const uint32_t address = acquire_asset(animation_type, 0);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(record(address).u32(qzan::anim::first_track), 0u);
    // 4 frames over 4 blocks give a length of 1, worked out even when there are no tracks.
    EXPECT_EQ(record(address).u16(qzan::anim::block_length), 1);
    release_asset(animation_type, 0);
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(AnimationAssets, AHeapThatRunsOutOnTheWayLeavesNoAnimation) {
    install({}, {sr::write_animation_file(three_tracks())});
    const uint32_t free_before = free_total();
    uint32_t refused = 0;
    uint32_t loaded = 0;
    // The room left grows by 8 bytes a round until the load first succeeds, so allocation failures
    // are met at successive points of the load.
    for (uint32_t spare = 0; spare < 0x2000 && loaded == 0; spare += 8) {
        const std::vector<uint32_t> filler = fill_heap_leaving(spare);
        if (acquire_asset(animation_type, 0) == 0) {
            ++refused;
        } else {
            ++loaded;
        }
        // The filler goes back first, then the asset is released even when it was refused; a round
        // that lost memory would spoil the baseline for the next.
        give_back(filler);
        release_asset(animation_type, 0);
        ASSERT_EQ(free_total(), free_before) << spare;
    }
    // Several refusals show that more than one heap size was too small, and the single load shows
    // that the sweep ended in success and not at its limit.
    EXPECT_GT(refused, 1u);
    EXPECT_EQ(loaded, 1u);
}

TEST_F(AnimationAssets, CorruptFilesAreRefusedAndLeaveTheHeapAsItWas) {
    // Shortens the animation data before it is wrapped, so the chunk is built around the cut data.
    // An odd length is padded with one zero byte: 97 bytes become 98.
    const auto cut = [](const sr::AnimationAsset& anim, size_t bytes) {
        std::vector<uint8_t> data = sr::animation_chunk_data(anim);
        data.resize(data.size() - bytes);
        data.resize(data.size() + data.size() % 2, 0);
        return sr::write_chunk_file(four_cc("QZAN"), {{four_cc("COMM"), data}});
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    cases.push_back({"an empty chunk", sr::write_chunk_file(four_cc("QZAN"), {{four_cc("COMM"), {}}})});
    cases.push_back({"a block count of 0", [] {
                         sr::AnimationAsset anim = three_tracks();
                         // The block length is the frame count divided by this value, so zero has
                         // no valid result.
                         anim.block_count = 0;
                         return sr::write_animation_file(anim);
                     }()});
    cases.push_back({"a track count past the file", [] {
                         sr::AnimationAsset anim = three_tracks();
                         anim.track_count = 4;
                         return sr::write_animation_file(anim);
                     }()});
    cases.push_back({"a key count past the file", [] {
                         sr::AnimationAsset anim = three_tracks();
                         // The last track is used because nothing follows its two keys; in an
                         // earlier track, a third key would be read out of the next track's bytes.
                         anim.tracks[2].key_count = 3;
                         return sr::write_animation_file(anim);
                     }()});
    // Four bytes are the size of one float, so the data stops within a key's values and not
    // between keys.
    cases.push_back({"a key's values cut off", cut(three_tracks(), 4)});
    cases.push_back({"a track without keys", [] {
                         sr::AnimationAsset anim = three_tracks();
                         anim.tracks[1].keys.clear();
                         return sr::write_animation_file(anim);
                     }()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install({}, {c.file});
        const uint32_t free_before = free_total();
        EXPECT_EQ(acquire_asset(animation_type, 0), 0u);
        release_asset(animation_type, 0);
        EXPECT_EQ(free_total(), free_before);
        // A refusal must also close the file it was reading, which the heap total alone would not
        // show.
        EXPECT_TRUE(every_file_slot_free());
    }
}

} // namespace
} // namespace animation_assets_test
} // namespace objects_test
