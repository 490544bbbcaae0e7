// QZFT as the asset directory uses it: font files written here chunk by chunk, loaded
// through qzAssetAcquire into QzFont records (every field checked, big-endian), freed
// block by block, and bad files refused with the heap's free list as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "font_world.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace font_asset_test {
namespace {

namespace qzft = game::engine::font_asset;
namespace sr = synthetic_rom;
using game::kit::GuestRecord;

// In the file, image is an index into the IMAG chunks; after loading, the same word holds that
// image's address.
struct Glyph {
    int16_t width;
    uint32_t image;
    int16_t height;
};

// The images are named in the order 1, 0, 1, so the test notices both a table that ignores the
// index and one that cannot share an image between glyphs.
const std::vector<Glyph> three_glyphs = {{4, 1, 9}, {6, 0, 9}, {3, 1, 9}};

// The upper bytes hold junk on purpose: format 2 is stored as 0xABCD0002 and has to load as 2.
sr::Chunk format_chunk(uint32_t format, uint32_t size, bool packed = false) {
    sr::Chunk c{four_cc("FRMT"), {}, packed};
    sr::append_be32(c.data, 0xABCD0000u | format); // only the low byte counts
    sr::append_be32(c.data, 0x12345600u | size);
    return c;
}

/// Image k: 16 bytes of its own pattern.
std::vector<uint8_t> image_bytes(uint32_t k) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < 16; ++i) {
        // Image 0 starts at 1 and image 1 at 41, each rising by 3, so swapped or shifted images
        // show up in the byte comparison. Larger k simply wraps to a byte.
        bytes.push_back(static_cast<uint8_t>(k * 40 + i * 3 + 1));
    }
    return bytes;
}

sr::Chunk image_chunk(uint32_t k, bool packed = false) {
    return {four_cc("IMAG"), image_bytes(k), packed};
}

// Each glyph takes 16 bytes. The constants at offsets 2, 4, 6 and 14 are markers that
// expect_three_glyph_font looks for unchanged after the load.
sr::Chunk bitmap_chunk(const std::vector<Glyph>& glyphs, bool packed = false) {
    sr::Chunk c{four_cc("BITM"), {}, packed};
    for (const Glyph& g : glyphs) {
        sr::append_be16(c.data, static_cast<uint16_t>(g.width));
        sr::append_be16(c.data, 0x0102);
        sr::append_be16(c.data, 0x0304);
        sr::append_be16(c.data, 0x0506);
        sr::append_be32(c.data, g.image);
        sr::append_be16(c.data, static_cast<uint16_t>(g.height));
        sr::append_be16(c.data, 0x0708);
    }
    return c;
}

// No terminator is stored, so a loaded string that ends properly got its zero from the loader.
// "abc" has three bytes and is packed even when the caller did not ask for it.
sr::Chunk characters_chunk(const std::string& text, bool packed = false) {
    // Plain chunks are even; an odd string travels packed.
    return {four_cc("STRG"), std::vector<uint8_t>(text.begin(), text.end()), packed || text.size() % 2 != 0};
}

std::vector<uint8_t> font_file(const std::vector<sr::Chunk>& chunks) {
    return sr::write_chunk_file(four_cc("QZFT"), chunks);
}

/// The images after the glyph table, a string longer than the glyphs, an unknown chunk.
std::vector<sr::Chunk> images_last() {
    // The glyph table comes before both images, so its indices cannot be resolved at the moment
    // the table is met.
    return {format_chunk(2, 1), bitmap_chunk(three_glyphs), characters_chunk("abcxyz"),
            {four_cc("INFO"), {9, 9}, false}, image_chunk(0), image_chunk(1)};
}

std::vector<sr::Chunk> all_packed() {
    return {format_chunk(2, 1, true), image_chunk(0, true), image_chunk(1, true), bitmap_chunk(three_glyphs, true),
            characters_chunk("abcxyz", true)};
}

/// A file the loader refuses, and why.
struct Bad {
    const char* why;
    std::vector<uint8_t> file;
};

// Format chunks are optional, as the exact_id font shows, so the entries that leave one out are
// refused for the reason they name and not for that.
std::vector<Bad> bad_files() {
    // The glyphs name only images 0 and 1, both present, which leaves the number of images as the
    // sole reason to refuse.
    std::vector<sr::Chunk> many_images = {bitmap_chunk(three_glyphs), characters_chunk("abc")};
    for (uint32_t k = 0; k < 41; ++k) {
        many_images.push_back(image_chunk(k));
    }
    // Four bytes, where format_chunk writes eight.
    sr::Chunk short_format{four_cc("FRMT"), {0, 0, 0, 2}, false};
    return {
        {"no glyph table", font_file({format_chunk(2, 1), image_chunk(0), image_chunk(1), characters_chunk("abc")})},
        {"no characters", font_file({format_chunk(2, 1), image_chunk(0), image_chunk(1), bitmap_chunk(three_glyphs)})},
        {"fewer characters than glyphs",
         font_file({format_chunk(2, 1), image_chunk(0), image_chunk(1), bitmap_chunk(three_glyphs), characters_chunk("ab")})},
        {"a glyph naming an image the file lacks",
         font_file({format_chunk(2, 1), image_chunk(0), bitmap_chunk(three_glyphs), characters_chunk("abc")})},
        {"41 images", font_file(many_images)},
        {"a format chunk of one word",
         font_file({short_format, image_chunk(0), image_chunk(1), bitmap_chunk(three_glyphs), characters_chunk("abc")})},
        {"a glyph table without a whole glyph",
         font_file({image_chunk(0), {four_cc("BITM"), std::vector<uint8_t>(14, 0), false}, characters_chunk("abc")})},
        {"no chunks at all", font_file({})},
    };
}

// The 'QZFT' ids past the image's font.
constexpr uint32_t images_last_id = 1;
// The ids follow the order of font_files_, whose first entry has id 1. Inserting a file there
// means renumbering everything after it.
constexpr uint32_t packed_id = 2;
constexpr uint32_t exact_id = 3;
constexpr uint32_t twice_id = 4;
// Stands for the std::nullopt entry, an id with no file behind it.
constexpr uint32_t fileless_id = 5;
// Five entries come before the bad files, so bad_files()[k] has the id 6 + k.
constexpr uint32_t first_bad_id = 6;

// Tests reach a font in two ways: through the directory with acquire_font and release_font, or by
// calling the loader's own slots with a location. The second way keeps the loader in memory, so
// its state can be read afterwards.
class FontAssets : public FontWorld {
protected:
    FontAssets() {
        // The files are filled in by the constructor, so they are ready before SetUp runs.
        font_files_ = {font_file(images_last()), font_file(all_packed()),
                       font_file({image_chunk(0), image_chunk(1), bitmap_chunk(three_glyphs), characters_chunk("abc")}),
                       // A second table and string take the first ones' places.
                       font_file({bitmap_chunk({{1, 0, 2}}), characters_chunk("qq"), image_chunk(0), image_chunk(1),
                                  format_chunk(2, 1), bitmap_chunk(three_glyphs), characters_chunk("abcxyz")}),
                       std::nullopt};
        for (const Bad& bad : bad_files()) {
            font_files_.emplace_back(bad.file);
        }
    }

    uint32_t acquire_font(uint32_t id) { return call(qzAssetAcquire, {font_asset_tag, id}); }
    void release_font(uint32_t id) { call(qzAssetRelease, {font_asset_tag, id}); }

    /// Expects the three-glyph font of characters "abc" with its two images.
    void expect_three_glyph_font(uint32_t address, uint8_t format, uint8_t size) {
        // Checks the images first and keeps their addresses, because the glyph table is then
        // compared against them: glyph 0 names image 1, so its image word must equal the record's
        // second image address.
        const GuestRecord r(rdram(), address);
        EXPECT_EQ(r.s32(qzft::font::image_count), 2);
        EXPECT_EQ(r.u8(qzft::font::texel_format), format);
        EXPECT_EQ(r.u8(qzft::font::texel_size), size);
        const uint32_t characters = r.u32(qzft::font::characters);
        // Files that carry "abcxyz" must come out as "abc" too: the string is cut to one character
        // for each glyph.
        EXPECT_EQ(read_string(characters), "abc");
        std::vector<uint32_t> images;
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t block = r.u32(qzft::font::images + 4 * k);
            EXPECT_EQ(block % 8, 0u) << "image " << k << " is 8-aligned";
            for (uint32_t i = 0; i < 16; ++i) {
                // A mismatch leaves this helper at once, so the glyph table is not checked, but
                // the calling test carries on.
                ASSERT_EQ(ram.read_u8(block + i), image_bytes(k)[i]) << "image " << k << " byte " << i;
            }
            images.push_back(block);
        }
        const uint32_t table = r.u32(qzft::font::bitmaps);
        for (uint32_t g = 0; g < three_glyphs.size(); ++g) {
            const GuestRecord b(rdram(), table + 16 * g);
            EXPECT_EQ(b.s16(qzft::bitmap::width), three_glyphs[g].width) << g;
            EXPECT_EQ(b.u32(qzft::bitmap::image), images[three_glyphs[g].image]) << g;
            EXPECT_EQ(b.s16(qzft::bitmap::height), three_glyphs[g].height) << g;
            EXPECT_EQ(b.u16(2), 0x0102u) << "the sprite module's fields pass unchanged";
            EXPECT_EQ(b.u16(4), 0x0304u);
            EXPECT_EQ(b.u16(6), 0x0506u);
            EXPECT_EQ(b.u16(14), 0x0708u);
        }
    }

    std::string read_string(uint32_t at) {
        std::string text;
        for (uint8_t c = ram.read_u8(at); c != 0; c = ram.read_u8(++at)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
};

// Checks that exports, routine lookup and state all follow the module's base, by loading it twice
// at different addresses.
TEST_F(FontAssets, LoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    uint32_t previous = 0;
    for (int load_number = 0; load_number < 2; ++load_number) {
        const uint32_t block = acquire(font_asset_tag);
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, previous);
        previous = block;
        const uint32_t image = image_of(font_asset_tag, block);
        // The module's base has to move with each load, since address_of is used below to find the
        // state word.
        EXPECT_EQ(qzft::module.base(), image);
        for (uint32_t slot = 0; slot < qzft::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + qzft::module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : qzft::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        EXPECT_EQ(ram.read_u32(qzft::module.address_of(qzft::state::last_loaded_font)), 0u) << "fresh on every load";
        // The load slot is called directly, because the directory lets go of the loader after a
        // load and the state word could not be read then.
        const uint32_t location = call(qzAssetGetLocation, {font_asset_tag, exact_id});
        const uint32_t font = call_slot(block, qzft::slot::load, {location}).v0;
        ASSERT_NE(font, 0u);
        EXPECT_EQ(ram.read_u32(qzft::module.address_of(qzft::state::last_loaded_font)), font);
        // The font goes back while the loader is still present, as unload is one of the loader's
        // own routines.
        call_slot(block, qzft::slot::unload, {font});
        EXPECT_EQ(spy_loads(), (std::vector<uint32_t>{})) << "it acquires no module";
        release(font_asset_tag);
        ASSERT_NE(alloc(0x400), 0u); // the next load lies elsewhere
    }
}

TEST_F(FontAssets, TheImagesFontLoadsWithItsStringCutAndItsImagesInPlace) {
    namespace font = sr::font;
    // The free list is compared block for block, so a leak shows, and so does a heap left divided
    // differently.
    const auto before = free_blocks(rdram());
    const uint32_t address = acquire_font(image_font_id);
    ASSERT_NE(address, 0u);
    const GuestRecord r(rdram(), address);
    EXPECT_EQ(r.u8(qzft::font::texel_format), font::texel_format);
    EXPECT_EQ(r.u8(qzft::font::texel_size), font::texel_size);
    ASSERT_EQ(r.s32(qzft::font::image_count), static_cast<int32_t>(font::image_count));
    EXPECT_EQ(read_string(r.u32(qzft::font::characters)), "0AZ?") << "cut after the last glyph";
    for (uint32_t g = 0; g < font::glyphs.size(); ++g) {
        const GuestRecord b(rdram(), r.u32(qzft::font::bitmaps) + 16 * g);
        const uint32_t image = b.u32(qzft::bitmap::image);
        // The glyph's image word must be one of the record's own image addresses, not a separate
        // copy.
        EXPECT_EQ(image, r.u32(qzft::font::images + 4 * font::glyphs[g].image)) << g;
        // One byte per image, number 17, is sampled here; whole images are compared in
        // expect_three_glyph_font.
        EXPECT_EQ(ram.read_u8(image + 17), font::texel(font::glyphs[g].image, 17)) << g;
        EXPECT_EQ(b.s16(qzft::bitmap::width), font::glyphs[g].width);
        EXPECT_EQ(b.s16(qzft::bitmap::height), font::glyphs[g].height);
    }
    EXPECT_TRUE(every_file_slot_free());
    release_font(image_font_id);
    EXPECT_EQ(free_blocks(rdram()), before);
}

TEST_F(FontAssets, ChunkOrderPackingAndStringLengthLoadTheSameFont) {
    struct Case {
        const char* what;
        uint32_t id;
        uint8_t format, size;
    };
    // The font without a format chunk must report 0 and 0; the others carry format 2 and size 1.
    // In the last file the first table has a single glyph and the first string is "qq", so any
    // remains of them would fail the checks.
    for (const Case c : {Case{"images after the table, a longer string", images_last_id, 2, 1},
                         Case{"every chunk packed", packed_id, 2, 1},
                         Case{"a string of exactly the glyphs, no format chunk", exact_id, 0, 0},
                         Case{"a second table and string", twice_id, 2, 1}}) {
        SCOPED_TRACE(c.what);
        const auto before = free_blocks(rdram());
        const uint32_t address = acquire_font(c.id);
        ASSERT_NE(address, 0u);
        expect_three_glyph_font(address, c.format, c.size);
        EXPECT_TRUE(every_file_slot_free());
        EXPECT_EQ(get(font_asset_tag), 0u) << "the directory holds the loader only for the load";
        release_font(c.id);
        EXPECT_EQ(free_blocks(rdram()), before) << "every block back, none lost to the first table or string";
    }
}

// Builds the record by hand, since every font file above that loads has images.
TEST_F(FontAssets, AFontWithoutImagesFreesItsStringTableAndRecordOnly) {
    const auto before = free_blocks(rdram());
    const uint32_t record = alloc(qzft::font::record_bytes);
    const uint32_t characters = alloc(4);
    const uint32_t table = alloc(16);
    const GuestRecord r(rdram(), record);
    r.set_u32(qzft::font::characters, characters);
    // The count alone has to bound the freeing: with 0 here, the nonzero word in the images array
    // must be left untouched.
    r.set_s32(qzft::font::image_count, 0);
    r.set_u32(qzft::font::bitmaps, table);
    r.set_u32(qzft::font::images, 0x80123456u); // not an image of the font: never freed
    const uint32_t block = acquire(font_asset_tag);
    call_slot(block, qzft::slot::unload, {record});
    release(font_asset_tag);
    EXPECT_EQ(free_blocks(rdram()), before);
}

TEST_F(FontAssets, BadFilesAreRefusedWithTheHeapAsItWas) {
    const std::vector<Bad> files = bad_files();
    for (uint32_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k].why);
        const uint32_t id = first_bad_id + k;
        // Taken before the loader is acquired and compared after it is released, so a block the
        // loader itself leaves behind would count as well.
        const auto before = free_blocks(rdram());
        const uint32_t block = acquire(font_asset_tag);
        const uint32_t location = call(qzAssetGetLocation, {font_asset_tag, id});
        // Called through the slot and not the directory, so that the state word can still be read
        // after the refusal.
        EXPECT_EQ(call_slot(block, qzft::slot::load, {location}).v0, 0u);
        EXPECT_EQ(ram.read_u32(qzft::module.address_of(qzft::state::last_loaded_font)), 0u)
            << "the word names no block that went back";
        release(font_asset_tag);
        EXPECT_EQ(free_blocks(rdram()), before);
        EXPECT_TRUE(every_file_slot_free());
    }
    // Through the directory: the reference stays counted, the data is none.
    EXPECT_EQ(acquire_font(first_bad_id), 0u);
    // A failed load still counts a reference, so the caller owes a release even though it was
    // given address 0.
    EXPECT_EQ(call(qzAssetGetRefCount, {font_asset_tag, first_bad_id}), 1u);
    release_font(first_bad_id);
    EXPECT_EQ(acquire_font(fileless_id), 0u);
    release_font(fileless_id);
}

// Makes the load run out of memory at different points by leaving it a single hole of known size,
// and checks after each try that nothing was lost.
TEST_F(FontAssets, AtEveryHeapSizeALoadBuildsTheFontOrLeavesTheHeapAsItWas) {
    ASSERT_NE(acquire(font_asset_tag), 0u); // the loader stays loaded: only the load's own blocks compete
    uint32_t built = 0, refused = 0;
    // Gives 22 sizes, from 16 bytes to 520 in steps of 24.
    for (uint32_t hole = 16; hole <= 520; hole += 24) {
        SCOPED_TRACE(hole);
        // The hole is reserved before the rest is filled and freed only afterwards; the other way
        // round, the fillers would take it.
        const uint32_t kept = alloc(hole);
        ASSERT_NE(kept, 0u);
        std::vector<uint32_t> fillers;
        // Takes blocks from 4 MiB down to 8 bytes, repeating each size until it fails, so that no
        // request of 8 bytes or more can be met outside the hole.
        for (uint32_t size = 1u << 22; size >= 8; size /= 2) {
            for (uint32_t block = alloc(size); block != 0; block = alloc(size)) {
                fillers.push_back(block);
            }
        }
        call(qzMemFree, {kept});
        // The baseline is taken with the hole open, which is the state both outcomes must return
        // to.
        const auto before = free_blocks(rdram());
        const uint32_t address = acquire_font(images_last_id);
        if (address != 0) {
            expect_three_glyph_font(address, 2, 1);
            ++built;
        } else {
            EXPECT_EQ(free_blocks(rdram()), before);
            ++refused;
        }
        // Needed after a refusal too, because the directory counted the reference.
        release_font(images_last_id);
        EXPECT_EQ(free_blocks(rdram()), before);
        EXPECT_TRUE(every_file_slot_free());
        // Gives the memory back, so that the next size can reserve its hole and fill the heap
        // afresh.
        for (const uint32_t block : fillers) {
            call(qzMemFree, {block});
        }
    }
    // Both outcomes must occur. If every size built the font, or none did, the range would not
    // cross the point where memory runs out and the test would show little.
    EXPECT_GT(built, 0u);
    EXPECT_GT(refused, 0u);
    release(font_asset_tag);
}

} // namespace
} // namespace font_asset_test
} // namespace engine_test
