// QZTX: texture files built field by field, loaded through the asset directory, their
// records checked at every offset; load lists patched with texel addresses; palettes
// four times over; scroll records; the second texture acquired per image command; the
// texel-block limit and TEXT's shared buffer; sequence hook-up through TSEQ and QZTS;
// corrupt files refused with the heap as it was; every byte back at unload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/textures/texture_asset.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/textures/texture_record.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_parameters.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "texture_world.h"

namespace engine_test {
namespace texture_asset_test {
namespace {

namespace ta = game::engine::texture_asset;
namespace tb = game::engine::texture_binding;
namespace tx = game::engine::textures;
using synthetic_rom::TextureAsset;
using synthetic_rom::write_texture_file;

// Fixture whose world is built by the test body and not by gtest: the files must be known before
// TextureWorld::SetUp builds the asset directory from them, so each test calls start first.
class TextureAssets : public TextureWorld {
protected:
    /// `files`: the 'QZTX' ids' files; the QZTX module stays loaded (its count lives in it).
    void start(std::vector<module_test::ModuleSlot> files) {
        textures_ = std::move(files);
        // Twelve ids exist in every test. Ids past the given files become empty slots, that is,
        // textures without a file.
        textures_.resize(12);
        TextureWorld::SetUp();
        // This reference keeps the module in place between texture loads; a test that releases it
        // must store the new address in loader_, since loader_cell16 reads through it.
        loader_ = acquire(ta::module.tag());
        ASSERT_NE(loader_, 0u);
    }
    // Left empty because gtest calls it before the test body, when the files are not set yet.
    void SetUp() override {}

    uint32_t loader_cell16(uint32_t offset) const { return ram.read_u16(image_of(texture_tag, loader_) + offset); }
    uint32_t ref_count(uint32_t id) { return call(qzAssetGetRefCount, {texture_tag, id}); }

    uint32_t loader_ = 0;
};

/// A texture that uses every field: scroll speeds and a start offset, 45 texels, three
/// image commands, two palettes, an alpha threshold, odd bytes, its own id as the second.
TextureAsset full_texture() {
    TextureAsset t;
    // 45 bytes is an odd count, so the copy and the size field are checked without a round number;
    // the values 0xA0 to 0xCC all differ, and a shifted copy shows.
    for (uint32_t i = 0; i < 45; ++i) {
        t.texels.push_back(static_cast<uint8_t>(0xA0 + i));
    }
    // In the three image commands the second word is an offset into the texels: 3, 0 and 0x10.
    t.commands = {{0xD7000002u, 0x80008000u}, {0xFD500000u, 0x00000003u}, {0xE6000000u, 0},
                  {0xFD500000u, 0x00000000u}, {0xFD700000u, 0x00000010u}, {0xDF000000u, 0}};
    t.primary_speed = {0.25f, -0.5f};
    t.secondary_speed = {0.0f, 2.0f};
    t.secondary_offset = {0.125f, 0.75f};
    t.width = 24;
    t.height = 12;
    t.texel_bits = 4;
    t.file_bytes = {2, 0x11};
    t.flags = 0x12341003; // own id 3, bit 19 clear
    t.other_id = 3;
    // Wider than the record's field: only the low byte, 0x1D, is expected back.
    t.kind = 0x121D;
    t.palette_mode = 0;
    t.reserved_bytes = {9, 9, 9, 9};
    t.reserved_word = 0xFFFFFFFF;
    t.alpha_threshold = 0x80;
    t.level_count = 2;
    t.palettes = {{}, {}};
    // The first palette counts up from 0x1000 and the second down from 0xF000, so no value occurs
    // twice and a wrong palette or entry is caught.
    for (uint16_t k = 0; k < 16; ++k) {
        t.palettes[0][k] = static_cast<uint16_t>(0x1000 + k);
        t.palettes[1][k] = static_cast<uint16_t>(0xF000 - k);
    }
    return t;
}

TEST_F(TextureAssets, LoadsAtTwoAddressesWithItsNeighbours) {
    start({write_texture_file(plain_texture(0))});
    for (const uint32_t tag : {four_cc("GMGR"), four_cc("TEXT"), four_cc("TSEQ"), four_cc("QZTS")}) {
        EXPECT_NE(get(tag), 0u) << std::hex << tag;
    }
    EXPECT_EQ(loader_cell16(ta::state::texel_limit), ta::default_texel_limit);
    // An exported slot must hold the module's current image address plus the offset from its
    // export table, whichever address it was loaded at.
    for (uint32_t slot = 0; slot < ta::slot::count; ++slot) {
        EXPECT_EQ(game::kit::export_slot(rdram(), loader_, slot),
                  image_of(texture_tag, loader_) + ta::module.exports()[slot]);
    }
    const uint32_t first = loader_;
    release(ta::module.tag());
    EXPECT_EQ(get(four_cc("TEXT")), 0u) << "the shutdown releases TEXT";
    // A block taken between release and acquire fills heap space, so that the reload lands at
    // another address.
    ASSERT_NE(alloc(0x400), 0u);
    loader_ = acquire(ta::module.tag());
    EXPECT_NE(loader_, first);
    // Loading by ROM location goes round the asset directory, yet the block count still goes to 1:
    // it is the loader itself that counts.
    EXPECT_NE(call_slot(loader_, ta::slot::load, {place_in_rom(write_texture_file(plain_texture(0)))}).v0, 0u);
    EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 1u);
}

TEST_F(TextureAssets, AFileBecomesItsRecordAndEveryByteGoesBack) {
    const TextureAsset file = full_texture();
    start({std::nullopt, std::nullopt, std::nullopt, write_texture_file(file)});
    // Taken after the module is up, so only what the texture itself allocates is measured.
    const uint32_t before = free_total();
    const uint32_t address = acquire_texture(3);
    ASSERT_NE(address, 0u);
    const game::kit::GuestRecord r(rdram(), address);
    const uint32_t list = r.u32(tx::texture::display_list);
    const uint32_t texels = r.u32(tx::texture::texels);
    EXPECT_EQ(list % 8, 0u);
    EXPECT_EQ(texels % 8, 0u);
    EXPECT_EQ(r.u32(tx::texture::flags), 0x12341003u);
    EXPECT_EQ(r.u16(tx::texture::other_id), 3u);
    EXPECT_EQ(r.u16(tx::texture::texel_size), 45u);
    EXPECT_EQ(r.u16(tx::texture::width), 24u);
    EXPECT_EQ(r.u16(tx::texture::height), 12u);
    EXPECT_EQ(r.u8(tx::texture::seq_slot), 0xFFu);
    EXPECT_EQ(r.u8(tx::texture::palette_mode), 0u);
    EXPECT_EQ(r.u8(tx::texture::level_count), 2u);
    EXPECT_EQ(r.u8(tx::texture::alpha_threshold), 0x80u);
    EXPECT_EQ(r.u8(tx::texture::texel_bits), 4u);
    EXPECT_EQ(r.u8(tx::texture::file_bytes), 2u);
    EXPECT_EQ(r.u8(tx::texture::file_bytes + 1), 0x11u);
    EXPECT_EQ(r.u8(tx::texture::kind), 0x1Du);
    EXPECT_EQ(ram.read_bytes(texels, 45), file.texels);
    EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 1u);

    // Image commands: every one gets the own block (its id is the second texture's), nothing acquired.
    const uint32_t physical = texels + 0x80000000u;
    // Adding 0x80000000 wraps in 32 bits and clears the top bit, so 0x80201000 becomes 0x00201000.
    // The offset is then joined by OR and not by addition, so 0x10 changes nothing at a block
    // address that already has that bit.
    const std::vector<std::pair<uint32_t, uint32_t>> patched = {
        {0xD7000002u, 0x80008000u}, {0xFD500000u, physical | 3u}, {0xE6000000u, 0},
        {0xFD500000u, physical},    {0xFD700000u, physical | 0x10u}, {0xDF000000u, 0}};
    for (size_t k = 0; k < patched.size(); ++k) {
        EXPECT_EQ(ram.read_u32(list + 8 * k), patched[k].first) << k;
        EXPECT_EQ(ram.read_u32(list + 8 * k + 4), patched[k].second) << k;
    }
    // A loader that acquired its own id as the second texture would show more than 1 here, and the
    // texture could not be unloaded by one release.
    EXPECT_EQ(ref_count(3), 1u);

    const uint32_t a = r.u32(tx::texture::scroll_a);
    const uint32_t b = r.u32(tx::texture::scroll_b);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // The six floats are a pair of ones, the speeds and the start offset. full_texture sets no
    // primary offset, so the first record ends in zeros.
    EXPECT_EQ(floats_at(a, 6), (std::vector<float>{1.0f, 1.0f, 0.25f, -0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(floats_at(b, 6), (std::vector<float>{1.0f, 1.0f, 0.0f, 2.0f, 0.125f, 0.75f}));
    for (const uint32_t scroll : {a, b}) {
        EXPECT_EQ(ram.read_u8(scroll + tx::scroll::mode_s), 0u);
        EXPECT_EQ(ram.read_u8(scroll + tx::scroll::mode_t), 0u);
        EXPECT_EQ(ram.read_u8(scroll + tx::scroll::enabled), 1u);
    }

    const uint32_t palettes = r.u32(tx::texture::palettes);
    EXPECT_EQ(palettes % 16, 0u);
    // A palette takes 128 bytes: four copies of 16 entries of 2 bytes. Entry 3 in copy 2 of
    // palette 1 is at 128 + 64 + 6 = 198.
    for (uint32_t k = 0; k < 2; ++k) {
        for (uint32_t copy = 0; copy < 4; ++copy) {
            for (uint32_t e = 0; e < 16; ++e) {
                EXPECT_EQ(ram.read_u16(palettes + 128 * k + 32 * copy + 2 * e), file.palettes[k][e])
                    << k << " " << copy << " " << e;
            }
        }
    }

    release_texture(3);
    EXPECT_EQ(texture_data(3), 0u);
    EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 0u);
    EXPECT_EQ(free_total(), before) << "unloading returns every byte";
    EXPECT_TRUE(every_file_slot_free());
}

TEST_F(TextureAssets, ScrollRecordsExistOnlyForValuesThatAreNotZero) {
    struct Case {
        const char* name;
        std::array<float, 2> primary, secondary, offset;
        bool scroll_a, scroll_b;
    };
    // Negative zero has its sign bit set, so a test of the raw word would take it for a value; a
    // floating-point comparison treats it as 0.
    const std::vector<Case> cases = {
        {"all zero", {0, 0}, {0, 0}, {0, 0}, false, false},
        {"only a secondary start offset", {0, 0}, {0, 0}, {0.5f, 0}, false, true},
        {"negative zeros count as zero", {-0.0f, -0.0f}, {-0.0f, 0}, {0, -0.0f}, false, false},
        {"a primary T speed", {0, 0.125f}, {0, 0}, {0, 0}, true, false},
    };
    std::vector<module_test::ModuleSlot> files;
    for (size_t i = 0; i < cases.size(); ++i) {
        TextureAsset t = plain_texture(static_cast<uint16_t>(i));
        t.primary_speed = cases[i].primary;
        t.secondary_speed = cases[i].secondary;
        t.secondary_offset = cases[i].offset;
        files.push_back(write_texture_file(t));
    }
    start(files);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint32_t address = acquire_texture(static_cast<uint32_t>(i));
        ASSERT_NE(address, 0u) << cases[i].name;
        EXPECT_EQ(ram.read_u32(address + tx::texture::scroll_a) != 0, cases[i].scroll_a) << cases[i].name;
        EXPECT_EQ(ram.read_u32(address + tx::texture::scroll_b) != 0, cases[i].scroll_b) << cases[i].name;
    }
    const uint32_t offset_only = texture_data(1);
    EXPECT_EQ(floats_at(ram.read_u32(offset_only + tx::texture::scroll_b), 6),
              (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f}));
}

TEST_F(TextureAssets, WithoutPalettesNoPaletteBytesAreRead) {
    TextureAsset t = plain_texture(1);
    t.palette_mode = 1;
    t.level_count = 3;
    // The chunk ends right after the tail: a reader that took palettes would be refused.
    start({std::nullopt, write_texture_file(t)});
    const uint32_t address = acquire_texture(1);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(ram.read_u32(address + tx::texture::palettes), 0u);
    // The level count is kept even though no palettes were stored for it, so a reader must look at
    // the palette pointer before using the count.
    EXPECT_EQ(ram.read_u8(address + tx::texture::level_count), 3u);
}

TEST_F(TextureAssets, LaterImageCommandsTakeTheSecondTexturesTexels) {
    TextureAsset first = plain_texture(4);
    first.other_id = 5;
    first.commands = {{0xD7000002u, 0x80008000u}, {0xFD100000u, 0}, {0xFD100000u, 1}, {0xFD100000u, 2},
                      {0xDF000000u, 0}};
    TextureAsset missing_second = plain_texture(6);
    missing_second.other_id = 7; // id 7 has no file
    missing_second.commands = first.commands;
    start({std::nullopt, std::nullopt, std::nullopt, std::nullopt, write_texture_file(first),
           write_texture_file(plain_texture(5)), write_texture_file(missing_second)});
    const uint32_t before = free_total();
    const uint32_t address = acquire_texture(4);
    ASSERT_NE(address, 0u);
    const uint32_t second = texture_data(5);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(ref_count(5), 2u) << "one reference for each later image command";
    const uint32_t list = ram.read_u32(address + tx::texture::display_list);
    // Command k keeps its second word at 8 * k + 4, so 12, 20 and 28 are the three image commands.
    // The first takes the texture's own texels, the other two those of texture 5.
    EXPECT_EQ(ram.read_u32(list + 12), ram.read_u32(address + tx::texture::texels) + 0x80000000u);
    EXPECT_EQ(ram.read_u32(list + 20), (ram.read_u32(second + tx::texture::texels) + 0x80000000u) | 1);
    EXPECT_EQ(ram.read_u32(list + 28), (ram.read_u32(second + tx::texture::texels) + 0x80000000u) | 2);
    release_texture(4);
    // Loading took two references and unloading gives back one, so the second texture needs a
    // further release before the heap total can match.
    EXPECT_EQ(ref_count(5), 1u) << "the unload releases the second texture once";
    release_texture(5);
    EXPECT_EQ(free_total(), before);

    const uint32_t lone = acquire_texture(6);
    ASSERT_NE(lone, 0u);
    const uint32_t lone_list = ram.read_u32(lone + tx::texture::display_list);
    EXPECT_EQ(ram.read_u32(lone_list + 20), 1u) << "a second texture that does not load leaves the command";
    EXPECT_EQ(ram.read_u32(lone_list + 28), 2u);
}

TEST_F(TextureAssets, PastTheTexelLimitTexturesShareTextsBuffer) {
    start({write_texture_file(plain_texture(0)), write_texture_file(plain_texture(1)),
           write_texture_file(plain_texture(2)), write_texture_file(plain_texture(3))});
    // The limit is read when the module starts.
    const uint32_t limit = alloc(8);
    // The parameter word holds the address of a 16-bit limit, so 2 is written before the module is
    // started again to pick it up.
    ram.write_u16(limit, 2);
    ram.write_u32(game::main_segment::engine_parameter_word(ta::texel_limit_parameter), limit);
    release(ta::module.tag());
    loader_ = acquire(ta::module.tag());
    EXPECT_EQ(loader_cell16(ta::state::texel_limit), 2u);
    // Order matters: textures 0 and 1 use up the two blocks, so 2 and 3 get the shared buffer.
    for (const uint32_t id : {0u, 1u, 2u, 3u}) {
        ASSERT_NE(acquire_texture(id), 0u) << id;
    }
    const uint32_t shared = call_slot(get(four_cc("TEXT")), tb::slot::peek_shared_buffer).v0;
    ASSERT_NE(shared, 0u);
    EXPECT_NE(ram.read_u32(texture_data(1) + tx::texture::texels), shared);
    EXPECT_EQ(ram.read_u32(texture_data(2) + tx::texture::texels), shared);
    EXPECT_EQ(ram.read_u32(texture_data(3) + tx::texture::texels), shared);
    EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 2u);
    release_texture(3);
    EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 2u) << "a shared buffer is not the loader's to count";
    release_texture(0);
    // Texture 0 owned a block, so unlike the release of texture 3 this one lowers the count.
    EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 1u);

    // A reload starts the count over and the limit falls back without the parameter.
    ram.write_u32(game::main_segment::engine_parameter_word(ta::texel_limit_parameter), 0);
    release(ta::module.tag());
    loader_ = acquire(ta::module.tag());
    // Textures 1 and 2 are still loaded at this point; the count is kept in the module's image and
    // starts at 0 with it.
    EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 0u);
    EXPECT_EQ(loader_cell16(ta::state::texel_limit), ta::default_texel_limit);
}

TEST_F(TextureAssets, AFirstFrameHooksUpTheFirstSequenceThatStartsWithIt) {
    TextureAsset animated = plain_texture(6);
    // Bit 19, 0x00080000, marks a first frame, and the low bits are the texture's id, 6.
    animated.flags = 0x00080006;
    std::vector<module_test::ModuleSlot> files(12);
    files[6] = write_texture_file(animated);
    files[1] = write_texture_file(plain_texture(1));
    files[2] = write_texture_file(plain_texture(2));
    start(files);
    // The playback slot is 4 and the sequence has three frames; the spies below give them textures
    // 1, 2 and 1.
    answer(four_cc("TSEQ"), tx::sequence_slot::alloc, 4);
    answer(four_cc("TSEQ"), tx::sequence_slot::get_frame_count, 3);
    // Sequence 0 starts with texture 7, 1 and 2 with texture 6: sequence 1 is taken.
    spy_behaviours()[{four_cc("QZTS"), tx::sequence_asset_slot::first_texture}] = [](uint8_t* rdram,
                                                                                    trelic_context* ctx) {
        game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) == 0 ? 7 : 6);
    };
    spy_behaviours()[{four_cc("TSEQ"), tx::sequence_slot::get_texture_at}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(1) == 1 ? 2 : 1);
    };
    const uint32_t address = acquire_texture(6);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(ram.read_u8(address + tx::texture::seq_slot), 4u);
    EXPECT_EQ(ram.read_u32(address + tx::texture::flags), 0x00080006u);
    // Sequence 0 is asked and answers 7, sequence 1 answers 6 and ends the scan, so sequence 2 is
    // never asked.
    EXPECT_EQ(calls_to(four_cc("QZTS"), tx::sequence_asset_slot::first_texture).size(), 2u) << "the scan stops";
    ASSERT_EQ(calls_to(four_cc("TSEQ"), tx::sequence_slot::start).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("TSEQ"), tx::sequence_slot::start)[0].word(0), 4u);
    EXPECT_EQ(calls_to(four_cc("TSEQ"), tx::sequence_slot::start)[0].word(1), 1u);
    EXPECT_EQ(call(qzAssetGetRefCount, {sequence_asset_tag, 1}), 1u);
    // Texture 1 appears in two of the three frames but is held once, so a frame whose texture is
    // already loaded adds no reference.
    EXPECT_EQ(ref_count(1), 1u) << "every frame's texture is resident";
    EXPECT_EQ(ref_count(2), 1u);
    release_texture(6);
    ASSERT_EQ(calls_to(four_cc("TSEQ"), tx::sequence_slot::free).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("TSEQ"), tx::sequence_slot::free)[0].word(0), 4u);
    EXPECT_EQ(ref_count(1), 1u) << "held for the life of the program";

    // No sequence starts with it: still, its slot given back.
    spy_calls().clear();
    // All sequences now start with texture 7, so the scan finds no match for 6. The load still
    // succeeds with bit 19 cleared, 0x00080006 becoming 0x00000006, and the slot that was
    // allocated is freed during the load.
    answer(four_cc("QZTS"), tx::sequence_asset_slot::first_texture, 7);
    const uint32_t still = acquire_texture(6);
    EXPECT_EQ(ram.read_u32(still + tx::texture::flags), 0x00000006u);
    EXPECT_EQ(ram.read_u8(still + tx::texture::seq_slot), 0xFFu);
    ASSERT_EQ(calls_to(four_cc("TSEQ"), tx::sequence_slot::free).size(), 1u);
    release_texture(6);

    // No playback slot: still, nothing given back at load.
    spy_calls().clear();
    // 0xFF means no slot. With nothing to play in, the loader does not even scan the sequences,
    // and there is no slot to free.
    answer(four_cc("TSEQ"), tx::sequence_slot::alloc, 0xFF);
    const uint32_t no_slot = acquire_texture(6);
    EXPECT_EQ(ram.read_u32(no_slot + tx::texture::flags), 0x00000006u);
    EXPECT_TRUE(calls_to(four_cc("TSEQ"), tx::sequence_slot::free).empty());
    EXPECT_TRUE(calls_to(four_cc("QZTS"), tx::sequence_asset_slot::first_texture).empty());
}

TEST_F(TextureAssets, LargeTexelSizesAreClampedAndPackedChunksLoadTheSame) {
    TextureAsset large = plain_texture(1, 4096);
    // The file really holds 4096 texels but claims 5000. The width comes after them in the file,
    // so it reads as 16 only if the cursor moves by the clamped size.
    large.texel_size = 5000;
    TextureAsset packed = full_texture();
    packed.flags = 0x12341002;
    packed.other_id = 2;
    start({std::nullopt, write_texture_file(large), write_texture_file(packed, true)});
    const uint32_t address = acquire_texture(1);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(ram.read_u16(address + tx::texture::texel_size), 4096u);
    EXPECT_EQ(ram.read_u16(address + tx::texture::width), 16u) << "the cursor went on by 4096 only";
    const uint32_t unpacked = acquire_texture(2);
    ASSERT_NE(unpacked, 0u);
    EXPECT_EQ(ram.read_u16(unpacked + tx::texture::width), 24u);
    EXPECT_EQ(ram.read_bytes(ram.read_u32(unpacked + tx::texture::texels), 45), packed.texels);
}

TEST_F(TextureAssets, CorruptFilesAreRefusedWithTheHeapAsItWas) {
    const auto with = [](auto change) {
        TextureAsset t = full_texture();
        change(t);
        return t;
    };
    // Drops bytes from the end of the chunk data and then, if need be, one more to keep the length
    // even. The chunk is written afresh around the shorter data, so only its contents are
    // incomplete, not the file around it.
    const auto cut = [](const TextureAsset& t, size_t bytes) {
        std::vector<uint8_t> data = synthetic_rom::texture_comm_data(t);
        data.resize(data.size() - bytes);
        if (data.size() % 2 != 0) {
            data.pop_back();
        }
        return synthetic_rom::write_chunk_file(synthetic_rom::texture_form_type, {{four_cc("COMM"), data}});
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // From the third case on, each file spoils a complete texture in one place. The short head
    // keeps 26 bytes, since size - (size - 26) is what remains.
    const std::vector<Case> cases = {
        {"no 'COMM' chunk",
         synthetic_rom::write_chunk_file(synthetic_rom::texture_form_type, {{four_cc("INFO"), {1, 2, 3, 4}}})},
        {"an empty 'COMM' chunk",
         synthetic_rom::write_chunk_file(synthetic_rom::texture_form_type, {{four_cc("COMM"), {}}})},
        {"a head cut short", cut(full_texture(), synthetic_rom::texture_comm_data(full_texture()).size() - 26)},
        {"texels past the chunk", write_texture_file(with([](TextureAsset& t) { t.texel_size = 3000; }))},
        {"commands past the chunk", write_texture_file(with([](TextureAsset& t) { t.command_count = 0x4000; }))},
        {"no commands", write_texture_file(with([](TextureAsset& t) {
             // 48 zero bytes follow, so the chunk does not run short and the count of 0 itself is
             // what must be refused.
             t.command_count = 0;
             t.trailing.assign(48, 0);
         }))},
        {"no texels", write_texture_file(with([](TextureAsset& t) { t.texel_size = 0; }))},
        {"a tail cut short", cut(with([](TextureAsset& t) {
                                     // Without palettes the tail is the last thing in the chunk,
                                     // so cutting 2 bytes reaches into it.
                                     t.palette_mode = 1;
                                     t.palettes.clear();
                                 }),
                                 2)},
        {"palettes cut short", cut(full_texture(), 2)},
        {"eight palettes", write_texture_file(with([](TextureAsset& t) {
             // Data for all eight palettes is present, so the refusal comes from the count and not
             // from a short chunk.
             t.level_count = 8;
             t.palettes.assign(8, {});
         }))},
    };
    std::vector<module_test::ModuleSlot> files;
    for (const Case& c : cases) {
        files.push_back(c.file);
    }
    start(files);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint32_t before = free_total();
        EXPECT_EQ(acquire_texture(static_cast<uint32_t>(i)), 0u) << cases[i].name;
        EXPECT_EQ(free_total(), before) << cases[i].name;
        EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 0u) << cases[i].name;
        EXPECT_TRUE(every_file_slot_free()) << cases[i].name;
    }
    // The loader called directly with a place in the ROM answers the same.
    const uint32_t before = free_total();
    EXPECT_EQ(call_slot(loader_, ta::slot::load, {place_in_rom(cases[4].file)}).v0, 0u);
    EXPECT_EQ(free_total(), before);
}

TEST_F(TextureAssets, AHeapThatRunsOutMidwayGetsEveryBlockBack) {
    start({});
    // The file is placed before the heap is filled, and loading by location leaves the asset
    // directory out.
    const uint32_t location = place_in_rom(write_texture_file(full_texture()));
    // Fill the heap with small blocks, then give back more of them each round, so the
    // load runs out at every one of its allocations in turn.
    std::vector<uint32_t> fillers;
    // Each size is taken until alloc answers 0, then the next smaller one fills the gaps. The list
    // therefore ends with the smallest blocks, and those are given back first, so the free space
    // grows in small steps.
    for (const uint32_t size : {0x10000u, 0x1000u, 0x100u, 0x20u}) {
        for (uint32_t block = alloc(size); block != 0; block = alloc(size)) {
            fillers.push_back(block);
        }
    }
    bool loaded = false;
    int refused = 0;
    for (int round = 0; round < 200 && !loaded && !fillers.empty(); ++round) {
        call(qzMemFree, {fillers.back()});
        fillers.pop_back();
        // Measured after the filler is freed, so the round compares only what the load took and
        // returned.
        const uint32_t before = free_total();
        const uint32_t record = call_slot(loader_, ta::slot::load, {location}).v0;
        loaded = record != 0;
        refused += loaded ? 0 : 1;
        if (loaded) {
            call_slot(loader_, ta::slot::unload, {record});
        }
        EXPECT_EQ(free_total(), before) << "round " << round;
        EXPECT_EQ(loader_cell16(ta::state::texel_blocks), 0u) << "round " << round;
    }
    EXPECT_TRUE(loaded) << "enough heap at last";
    EXPECT_GT(refused, 5) << "the load ran out at several of its allocations";
}

} // namespace
} // namespace texture_asset_test
} // namespace engine_test
