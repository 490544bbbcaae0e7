// QZTS as the asset directory uses it: sequence files written by the typed builder,
// loaded through qzAssetAcquire into their records (checked at every offset, big-
// endian), the textures of an acquiring sequence counted, the first-texture query that
// keeps nothing loaded, and corrupt files refused with the heap as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine_world.h"
#include "game/engine/textures/texture_sequence_assets.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "synthetic_rom/texture_sequence_asset_builder.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace texture_sequence_assets_test {
namespace {

namespace qzts = game::engine::texture_sequence_assets;
namespace sr = synthetic_rom;
using game::kit::GuestRecord;

// The expectations address each asset by a tag and an id. Sequences are loaded under this tag, and
// the textures their frames name are counted under the next one.
constexpr uint32_t sequence_tag = four_cc("QZTS");
constexpr uint32_t texture_tag = four_cc("QZTX");
constexpr uint32_t texture_ids = 12;

// Texture 5 opens and closes this sequence, mode 2, direction 1 and rate 0.75 all differ, and each
// duration is an exact binary fraction. A field read from a wrong offset therefore tends to show
// up in expect_record.
const sr::TextureSequenceAsset ping_pong = {0, {{5, 0.25f}, {7, 0.5f}, {5, 1.5f}}, 2, 1, 0.75f, std::nullopt};
const sr::TextureSequenceAsset single = {0, {{9, 2.0f}}, 0, 0, 4.0f, std::nullopt};
// The leading 1 makes the load acquire the frames' textures, where the two sequences above have 0.
// Texture 2 is named twice and texture 3 once, so the expected reference counts are 2 and 1.
const sr::TextureSequenceAsset acquiring = {1, {{2, 0.1f}, {3, 0.2f}, {2, 0.3f}}, 1, 0, 1.0f, std::nullopt};

// Shortens a valid chunk body from its end. A cut of 4 takes off the rate, and a cut of 2 leaves
// the last value incomplete. The cut must not exceed the body's size, or the unsigned subtraction
// wraps to a huge length.
std::vector<uint8_t> comm_cut(const sr::TextureSequenceAsset& asset, size_t cut) {
    std::vector<uint8_t> data = sr::texture_sequence_comm(asset);
    data.resize(data.size() - cut);
    return data;
}

sr::Chunk comm(std::vector<uint8_t> data) {
    return {four_cc("COMM"), std::move(data), false};
}

/// A file the loader refuses, and why.
struct Corrupt {
    // Shown through SCOPED_TRACE, so a failure inside the loop names the file that caused it.
    const char* why;
    std::vector<uint8_t> file;
};

// Called twice, once to fill the asset directory and once by the test that walks it. The order
// must be the same both times, because the file at position k is reached as first_corrupt_id + k.
// The empty chunk has to stay first, as the first-texture test uses that id too.
std::vector<Corrupt> corrupt_files() {
    sr::TextureSequenceAsset lying = acquiring;
    lying.stated_frame_count = 4; // a count past the chunk
    sr::TextureSequenceAsset huge = acquiring;
    huge.stated_frame_count = 255;
    sr::TextureSequenceAsset empty = acquiring;
    empty.frames.clear();
    std::vector<uint8_t> overrun = sr::texture_sequence_file(acquiring);
    // An IFF file starts with a 12-byte FORM header and a 4-byte chunk tag, so the big-endian
    // chunk size fills bytes 16 to 19 and byte 19 is its lowest. Adding 8 there overstates the
    // size while the data stays as it was.
    overrun[19] = static_cast<uint8_t>(overrun[19] + 8); // the 'COMM' chunk's size, past the FORM's end
    return {
        {"an empty 'COMM' chunk", sr::texture_sequence_file({comm({})})},
        {"no frames", sr::texture_sequence_file(empty)},
        {"a frame count past the chunk", sr::texture_sequence_file(lying)},
        {"a frame count of 255 in a chunk of three", sr::texture_sequence_file(huge)},
        {"the rate cut off", sr::texture_sequence_file({comm(comm_cut(acquiring, 4))})},
        {"a good 'COMM' then a bad one",
         sr::texture_sequence_file({comm(sr::texture_sequence_comm(ping_pong)), comm(comm_cut(acquiring, 2))})},
        {"a chunk running past the file", overrun},
    };
}

// The sequence ids of the test's asset directory.
constexpr uint32_t ping_pong_id = 0;
constexpr uint32_t acquiring_id = 1;
constexpr uint32_t fileless_id = 2;
constexpr uint32_t without_comm_id = 3;
constexpr uint32_t two_comm_id = 4;
constexpr uint32_t packed_id = 5;
// Equals the number of entries asset_types lists before it appends the corrupt files. Adding a
// good file means raising this id along with it.
constexpr uint32_t first_corrupt_id = 6;

class SequenceAssets : public EngineWorld {
protected:
    // A sequence's id is its position in this vector, so the entries must follow the order of the
    // id constants. The two-chunk file puts the single-frame sequence first and ping_pong last,
    // which shows which one a load keeps.
    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> sequences = {
            sr::texture_sequence_file(ping_pong),
            sr::texture_sequence_file(acquiring),
            std::nullopt,
            sr::texture_sequence_file({{four_cc("INFO"), {1, 2, 3, 4}, false}}),
            sr::texture_sequence_file({comm(sr::texture_sequence_comm(single)),
                                       {four_cc("PAD "), {0, 0}, false},
                                       comm(sr::texture_sequence_comm(ping_pong))}),
            sr::texture_sequence_file({{four_cc("COMM"), sr::texture_sequence_comm(ping_pong), true}}),
        };
        for (const Corrupt& c : corrupt_files()) {
            sequences.emplace_back(c.file);
        }
        // Textures get default-constructed slots, since the tests look only at their reference
        // counts. The count of 12 covers each texture id the sequences name, 9 being the highest.
        return {{texture_tag, std::vector<module_test::ModuleSlot>(texture_ids)}, {sequence_tag, sequences}};
    }

    uint32_t acquire_asset(uint32_t id) { return call(qzAssetAcquire, {sequence_tag, id}); }
    void release_asset(uint32_t id) { call(qzAssetRelease, {sequence_tag, id}); }
    uint32_t texture_references(uint32_t id) { return call(qzAssetGetRefCount, {texture_tag, id}); }
    // Takes a snapshot of the counts of all texture ids, so that a test can compare them before
    // and after a load and also notice a texture it did not expect.
    std::vector<uint32_t> all_texture_references() {
        std::vector<uint32_t> counts;
        for (uint32_t id = 0; id < texture_ids; ++id) {
            counts.push_back(texture_references(id));
        }
        return counts;
    }

    /// Checks the record against the asset, at every offset.
    void expect_record(uint32_t address, const sr::TextureSequenceAsset& asset) {
        const GuestRecord r(rdram(), address);
        // An ASSERT in a helper leaves only the helper, and the calling test goes on. Here it
        // keeps the loop below from walking frames that a wrong count would make meaningless.
        ASSERT_EQ(r.u8(qzts::sequence::frame_count), asset.frames.size());
        EXPECT_EQ(r.u8(qzts::sequence::mode), asset.mode);
        EXPECT_EQ(r.u8(qzts::sequence::direction), asset.direction);
        EXPECT_EQ(r.f32(qzts::sequence::rate), asset.rate);
        // The record holds the guest address of its frame array, and the frames are reached by
        // stepping from there in units of the frame size.
        const uint32_t frames = r.u32(qzts::sequence::frames);
        for (uint32_t k = 0; k < asset.frames.size(); ++k) {
            const GuestRecord f(rdram(), frames + k * qzts::frame::size);
            EXPECT_EQ(f.u16(qzts::frame::texture), asset.frames[k].texture) << k;
            // The marker has no counterpart in the asset: 0xFF is expected in each loaded frame
            // whatever the file says.
            EXPECT_EQ(f.u8(qzts::frame::marker), 0xFFu) << k;
            EXPECT_EQ(f.f32(qzts::frame::duration), asset.frames[k].duration) << k;
        }
    }

    // Holds the loader module just for the query. The handle is used, and the result taken from
    // v0, before the release gives the module up.
    uint32_t first_texture(uint32_t id) {
        const uint32_t module = acquire(sequence_tag);
        const uint32_t texture = call_slot(module, qzts::slot::first_texture, {id}).v0;
        release(sequence_tag);
        return texture;
    }
};

TEST_F(SequenceAssets, LoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    uint32_t previous = 0;
    for (int load_number = 0; load_number < 2; ++load_number) {
        const uint32_t block = acquire(sequence_tag);
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, previous);
        previous = block;
        const uint32_t image = image_of(sequence_tag, block);
        EXPECT_EQ(qzts::module.base(), image);
        for (uint32_t slot = 0; slot < qzts::slot::count; ++slot) {
            // Exports are stored as offsets in the module description and as absolute addresses in
            // guest memory, so each slot must equal this load's image address plus its offset. The
            // second round shows that they follow the image when it moves.
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + qzts::module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : qzts::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        EXPECT_EQ(call_slot(block, qzts::slot::first_texture, {ping_pong_id}).v0, 5u);
        // Read after the query on purpose: the state word must be back at 0 once first_texture has
        // returned.
        EXPECT_EQ(ram.read_u32(qzts::module.address_of(qzts::state::peeking)), 0u);
        release(sequence_tag);
        ASSERT_NE(alloc(0x400), 0u); // the next load lies elsewhere
    }
}

TEST_F(SequenceAssets, LoadingBuildsTheRecordAndUnloadingReturnsEveryByte) {
    struct Case {
        uint32_t id;
        const sr::TextureSequenceAsset& asset;
    };
    // All three ids must give the same record: from a plain file, from a file with two 'COMM'
    // chunks where the last one counts, and from a packed chunk. For the second, the free total
    // after the release also shows that the first chunk's sequence left nothing allocated.
    for (const Case c : {Case{ping_pong_id, ping_pong}, Case{two_comm_id, ping_pong}, Case{packed_id, ping_pong}}) {
        SCOPED_TRACE(c.id);
        const uint32_t before = free_total();
        const uint32_t record = acquire_asset(c.id);
        ASSERT_NE(record, 0u);
        EXPECT_EQ(call(qzAssetGet, {sequence_tag, c.id}), record);
        expect_record(record, c.asset);
        EXPECT_TRUE(every_file_slot_free());
        EXPECT_EQ(get(sequence_tag), 0u) << "the directory holds the loader only for the call";
        release_asset(c.id);
        EXPECT_EQ(free_total(), before);
    }
    EXPECT_EQ(all_texture_references(), std::vector<uint32_t>(texture_ids, 0)) << "no texture acquired";
}

TEST_F(SequenceAssets, AnAcquiringSequenceCountsEachFramesTextureAndKeepsThemAfterUnloading) {
    EXPECT_EQ(first_texture(acquiring_id), 2u);
    EXPECT_EQ(all_texture_references(), std::vector<uint32_t>(texture_ids, 0)) << "the query acquires nothing";
    EXPECT_EQ(call(qzAssetGetRefCount, {sequence_tag, acquiring_id}), 0u);

    const uint32_t record = acquire_asset(acquiring_id);
    ASSERT_NE(record, 0u);
    expect_record(record, acquiring);
    EXPECT_EQ(texture_references(2), 2u) << "a texture named twice is acquired twice";
    EXPECT_EQ(texture_references(3), 1u);
    // Releasing the sequence does not give back the references its load took, so the counts stay
    // at 2 and 1.
    release_asset(acquiring_id);
    EXPECT_EQ(texture_references(2), 2u);
    EXPECT_EQ(texture_references(3), 1u);
}

TEST_F(SequenceAssets, TheFirstTextureIsNoTextureWithoutAFileOrASequence) {
    const uint32_t before = free_total();
    EXPECT_EQ(first_texture(fileless_id), qzts::no_texture);
    EXPECT_EQ(first_texture(without_comm_id), qzts::no_texture);
    EXPECT_EQ(first_texture(first_corrupt_id), qzts::no_texture);
    // The file's first chunk names texture 9, so an answer of 5 can come only from the later one.
    EXPECT_EQ(first_texture(two_comm_id), 5u) << "the last 'COMM' chunk's sequence";
    EXPECT_EQ(acquire_asset(without_comm_id), 0u);
    EXPECT_EQ(free_total(), before);
    EXPECT_TRUE(every_file_slot_free());
}

TEST_F(SequenceAssets, AtEveryHeapSizeALoadBuildsTheRecordOrLeavesTheHeapAsItWas) {
    ASSERT_NE(acquire(sequence_tag), 0u); // the loader stays loaded: only the load's own blocks compete
    uint32_t built = 0, refused = 0;
    for (uint32_t hole = 8; hole <= 160; hole += 8) {
        SCOPED_TRACE(hole);
        // A heap whose only room is one hole of this size.
        const uint32_t kept = alloc(hole);
        ASSERT_NE(kept, 0u);
        std::vector<uint32_t> fillers;
        // Uses up the heap from 4 MiB blocks down to 8-byte ones, repeating each size until it
        // fails. The hole is still allocated meanwhile, so no filler can land in it, and freeing
        // it afterwards leaves it as the room for the load.
        for (uint32_t size = 1u << 22; size >= 8; size /= 2) {
            for (uint32_t block = alloc(size); block != 0; block = alloc(size)) {
                fillers.push_back(block);
            }
        }
        call(qzMemFree, {kept});
        const uint32_t before = free_total();
        const uint32_t record = acquire_asset(ping_pong_id);
        if (record != 0) {
            expect_record(record, ping_pong);
            ++built;
        } else {
            EXPECT_EQ(free_total(), before);
            ++refused;
        }
        // Also runs when the load was refused, where releasing an asset that is not loaded must
        // leave the free total unchanged.
        release_asset(ping_pong_id);
        EXPECT_EQ(free_total(), before);
        EXPECT_TRUE(every_file_slot_free());
        for (const uint32_t block : fillers) {
            call(qzMemFree, {block});
        }
    }
    // Both outcomes must occur, which proves that the range of hole sizes spans the point where
    // the record begins to fit.
    EXPECT_GT(built, 0u);
    EXPECT_GT(refused, 0u);
    release(sequence_tag);
}

TEST_F(SequenceAssets, CorruptFilesAreRefusedWithTheHeapAsItWas) {
    const std::vector<Corrupt> files = corrupt_files();
    for (uint32_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k].why);
        const uint32_t id = first_corrupt_id + k;
        const uint32_t before = free_total();
        // Taken anew for each file, so a texture acquired by one refused load is reported against
        // that file and not against later ones.
        const std::vector<uint32_t> textures = all_texture_references();
        EXPECT_EQ(acquire_asset(id), 0u);
        EXPECT_EQ(free_total(), before);
        EXPECT_TRUE(every_file_slot_free());
        EXPECT_EQ(all_texture_references(), textures) << "refused before any texture is acquired";
        release_asset(id);
        EXPECT_EQ(free_total(), before);
    }
}

} // namespace
} // namespace texture_sequence_assets_test
} // namespace engine_test
