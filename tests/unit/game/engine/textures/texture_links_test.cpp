// QZTP: link tables built field by field, loaded through the asset directory into their
// records; a table in force makes listed texture ids share their target's record, loaded
// once and released through the ids; corrupt tables refused with the heap as it was.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/textures/texture_links.h"
#include "game/kit/module_exports.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "texture_world.h"

namespace engine_test {
namespace texture_links_test {
namespace {

namespace tl = game::engine::texture_links;
using synthetic_rom::TextureLinkTable;
using synthetic_rom::write_texture_file;
using synthetic_rom::write_texture_link_file;

// Wraps a braced list of (listed id, target id) pairs as a link table; the order given is kept,
// and the duplicate-id table depends on it.
TextureLinkTable pairs(std::vector<std::pair<uint16_t, uint16_t>> list) {
    TextureLinkTable table;
    table.pairs = std::move(list);
    return table;
}

class TextureLinks : public TextureWorld {
protected:
    // Textures 0 to 11 and the four link tables are all written before the base set-up runs, so
    // that call has to stay last.
    void SetUp() override {
        for (uint16_t id = 0; id < 12; ++id) {
            textures_.push_back(write_texture_file(plain_texture(id)));
        }
        // A table's position here is the id that table() and put_in_force() take: 0 links 5 and 6
        // to 9, 1 lists 5 twice, 2 holds three pairs up to id 0xFFF, and 3 is empty. Inserting a
        // table in the middle renumbers the ones after it.
        links_ = {write_texture_link_file(pairs({{5, 9}, {6, 9}})), write_texture_link_file(pairs({{5, 9}, {5, 10}})),
                  write_texture_link_file(pairs({{1, 2}, {3, 4}, {0xFFF, 0x123}})), write_texture_link_file(pairs({}))};
        TextureWorld::SetUp();
    }

    uint32_t table(uint32_t id) { return call(qzAssetAcquire, {link_tag, id}); }
    void put_in_force(uint32_t id) { call(qzAssetSetTextureLinks, {id}); }
    uint32_t ref_count(uint32_t id) { return call(qzAssetGetRefCount, {texture_tag, id}); }
};

TEST_F(TextureLinks, LoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    const uint32_t first = acquire(tl::module.tag());
    ASSERT_NE(first, 0u);
    // An export slot holds the image address plus the routine's offset, so the expected value is
    // worked out from wherever this load landed.
    EXPECT_EQ(game::kit::export_slot(rdram(), first, tl::slot::load),
              image_of(link_tag, first) + tl::qzTexLinkAssetLoad_offset);
    release(tl::module.tag());
    ASSERT_NE(alloc(0x300), 0u); // its old place taken, the next load lies elsewhere
    const uint32_t second = acquire(tl::module.tag());
    EXPECT_NE(second, first);
    EXPECT_EQ(game::kit::export_slot(rdram(), second, tl::slot::shutdown),
              image_of(link_tag, second) + tl::qzTexLinkAssetShutdown_offset);
    // Calling the load slot directly shows that the copy at the second address runs, not just that
    // its slots hold the right numbers.
    EXPECT_NE(call_slot(second, tl::slot::load, {place_in_rom(write_texture_link_file(pairs({{1, 2}})))}).v0, 0u);
}

TEST_F(TextureLinks, ATableBecomesItsRecord) {
    // A 16-bit count and three pairs of two 16-bit ids make 2 + 3 * 4 = 14 bytes.
    EXPECT_EQ(synthetic_rom::texture_link_comm_data(pairs({{1, 2}, {3, 4}, {0xFFF, 0x123}})).size(), 14u);
    const uint32_t record = table(2);
    ASSERT_NE(record, 0u);
    const game::kit::GuestRecord r(rdram(), record);
    // The file interleaves each id with its target, while the record splits them into two parallel
    // arrays: pair i is at ids + 2 * i and targets + 2 * i.
    ASSERT_EQ(r.u16(tl::links::count), 3u);
    const uint32_t ids = r.u32(tl::links::ids);
    const uint32_t targets = r.u32(tl::links::targets);
    EXPECT_EQ((std::vector<uint16_t>{ram.read_u16(ids), ram.read_u16(ids + 2), ram.read_u16(ids + 4)}),
              (std::vector<uint16_t>{1, 3, 0xFFF}));
    EXPECT_EQ((std::vector<uint16_t>{ram.read_u16(targets), ram.read_u16(targets + 2), ram.read_u16(targets + 4)}),
              (std::vector<uint16_t>{2, 4, 0x123}));
    // An empty table still yields a record, because a zero address is how a refused load answers.
    const uint32_t empty = table(3);
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(ram.read_u16(empty + tl::links::count), 0u) << "a table of no pairs links nothing";
    EXPECT_TRUE(every_file_slot_free());
}

TEST_F(TextureLinks, ListedIdsShareTheirTargetsRecord) {
    ASSERT_NE(table(0), 0u);
    put_in_force(0);
    // Measured with the table already loaded and in force, so the closing comparison covers the
    // texture alone.
    const uint32_t before = free_total();
    const uint32_t five = acquire_texture(5);
    const uint32_t six = acquire_texture(6);
    ASSERT_NE(five, 0u);
    EXPECT_EQ(five, six);
    // The shared record is found under the target's id 9, and the reference count is kept there
    // too.
    EXPECT_EQ(five, texture_data(9));
    EXPECT_EQ(ref_count(9), 2u) << "loaded once, held by both ids";
    release_texture(5);
    EXPECT_EQ(texture_data(9), five);
    release_texture(6);
    EXPECT_EQ(texture_data(9), 0u) << "the second release unloads it";
    EXPECT_EQ(texture_data(5), 0u);
    EXPECT_EQ(free_total(), before);

    // The first listing of an id counts.
    ASSERT_NE(table(1), 0u);
    // Table 1 takes over from table 0. It lists 5 to 9 and then 5 to 10, so 9 gets loaded and 10
    // stays untouched.
    put_in_force(1);
    const uint32_t linked = acquire_texture(5);
    EXPECT_EQ(linked, texture_data(9));
    EXPECT_EQ(texture_data(10), 0u);
}

TEST_F(TextureLinks, CorruptTablesAreRefusedWithTheHeapAsItWas) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Puts raw bytes into a lone 'COMM' chunk under the correct form type, leaving the chunk's
    // contents as the one thing wrong.
    const auto comm = [](std::vector<uint8_t> data) {
        return synthetic_rom::write_chunk_file(synthetic_rom::texture_link_form_type, {{four_cc("COMM"), data}});
    };
    // Numbers are big-endian: {0, 3} announces three pairs where two follow, and {0xFF, 0xFF}
    // announces 65535 where one follows. The 'LINK' and packed cases carry a well-formed one-pair
    // table, so what gets them refused is the chunk's name or its packing.
    const std::vector<Case> cases = {
        {"no 'COMM' chunk", synthetic_rom::write_chunk_file(synthetic_rom::texture_link_form_type,
                                                            {{four_cc("LINK"), {0, 1, 0, 5, 0, 9}}})},
        {"an empty 'COMM' chunk", comm({})},
        {"a count past the pairs", comm({0, 3, 0, 5, 0, 9, 0, 6, 0, 9})},
        {"a count of 0xFFFF", comm({0xFF, 0xFF, 0, 5, 0, 9})},
        {"a packed chunk", synthetic_rom::write_chunk_file(synthetic_rom::texture_link_form_type,
                                                           {{four_cc("COMM"), {0, 1, 0, 5, 0, 9}, true}})},
    };
    // The module is loaded once before the loop, which keeps its own memory out of every
    // before-and-after comparison.
    const uint32_t loader = acquire(tl::module.tag());
    for (const Case& c : cases) {
        const uint32_t location = place_in_rom(c.file);
        const uint32_t before = free_total();
        EXPECT_EQ(call_slot(loader, tl::slot::load, {location}).v0, 0u) << c.name;
        EXPECT_EQ(free_total(), before) << c.name;
        EXPECT_TRUE(every_file_slot_free()) << c.name;
    }
}

} // namespace
} // namespace texture_links_test
} // namespace engine_test
