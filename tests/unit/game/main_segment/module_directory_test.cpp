// The module directory: tags and export-table sizes read from the module files'
// headers, lookups by tag, reference-counted acquire, get and release through the
// asset directory, and the search for the module holding an address.
#include <gtest/gtest.h>

#include "module_world.h"

namespace module_test {
namespace module_directory_test {
namespace {

constexpr uint32_t absent_tag = four_cc("zzzz");
constexpr uint32_t id_word = 0x80780000u; // scratch out-word, above the heap blocks the tests use

using ModuleDirectory = ModuleWorld;

TEST_F(ModuleDirectory, ListsEveryIdsTagAndExportSizeWithZeroForIdsWithoutAFile) {
    install_standard_world();

    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(ms::module_globals::count)), 5);
    const uint32_t tags = word(ms::module_globals::name_tags);
    const uint32_t sizes = word(ms::module_globals::export_sizes);
    const uint32_t expected_tags[] = {cont_tag, 0, camm_tag, gmgr_tag, 0};
    const uint32_t expected_sizes[] = {0x10, 0, camm_export_size, 0x40, 0};
    for (uint32_t id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(word(tags + 4 * id), expected_tags[id]);
        EXPECT_EQ(word(sizes + 4 * id), expected_sizes[id]);
    }
    EXPECT_TRUE(every_file_slot_free()) << "the directory left a module file open";
    EXPECT_TRUE(module_events().empty()) << "building the directory loaded a module";

    EXPECT_EQ(find_id(camm_tag), 2);
    EXPECT_EQ(find_id(gmgr_tag), 3);
    EXPECT_EQ(find_id(absent_tag), -1);
    // Ids without a file carry tag 0, so 0 finds the first of them.
    EXPECT_EQ(find_id(0), 1);
}

TEST_F(ModuleDirectory, AFileWithoutAHeaderListsLikeAnIdWithoutAFile) {
    const std::vector<uint8_t> headerless =
        chunk_file(four_cc("QZMO"), {{four_cc("CODE"), patterned_code(0x40, 0x22)}, {four_cc("RELA"), {}}});
    install_world({headerless, cont_file()});
    const uint32_t tags = word(ms::module_globals::name_tags);
    const uint32_t sizes = word(ms::module_globals::export_sizes);
    EXPECT_EQ(word(tags), 0u);
    EXPECT_EQ(word(sizes), 0u);
    EXPECT_EQ(word(tags + 4), cont_tag);
    EXPECT_EQ(word(sizes + 4), 0x10u);
    EXPECT_TRUE(every_file_slot_free());
}

TEST_F(ModuleDirectory, WithoutModuleFilesTheDirectoryIsEmpty) {
    install_world({});
    EXPECT_EQ(ram.read_u16(ms::module_globals::count), 0u);
    EXPECT_EQ(find_id(0), -1);
    EXPECT_EQ(acquire(cont_tag), 0u);
    EXPECT_EQ(call(qzModuleFindByAddress, {0x80400000u, id_word}), 0u);
}

TEST_F(ModuleDirectory, AcquireLoadsOnFirstUseCountsAndReleaseUnloadsAtZero) {
    install_standard_world();
    EXPECT_EQ(get(cont_tag), 0u);

    const uint32_t block = acquire(cont_tag);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(block % 16, 0u);
    EXPECT_EQ(module_events(), (std::vector<ModuleEvent>{{Event::entry, cont_id, block}}));
    EXPECT_EQ(ref_count(0), 1u);

    // Again: only the count rises; get neither loads nor counts.
    EXPECT_EQ(acquire(cont_tag), block);
    EXPECT_EQ(get(cont_tag), block);
    EXPECT_EQ(ref_count(0), 2u);
    EXPECT_EQ(events_of(Event::entry).size(), 1u);

    release(cont_tag);
    EXPECT_EQ(ref_count(0), 1u);
    EXPECT_TRUE(events_of(Event::shutdown).empty());
    EXPECT_EQ(get(cont_tag), block);

    release(cont_tag);
    EXPECT_EQ(ref_count(0), 0u);
    EXPECT_EQ(events_of(Event::shutdown), (std::vector<ModuleEvent>{{Event::shutdown, cont_id, 0}}));
    EXPECT_EQ(get(cont_tag), 0u);

    // A release with nothing held changes nothing.
    release(cont_tag);
    EXPECT_EQ(ref_count(0), 0u);
    EXPECT_EQ(events_of(Event::shutdown).size(), 1u);

    // By id, as the engine reloads a module.
    const uint32_t again = call(qzModuleAcquireById, {0});
    EXPECT_NE(again, 0u);
    EXPECT_EQ(get(cont_tag), again);
    EXPECT_EQ(ref_count(0), 1u);
    EXPECT_EQ(events_of(Event::entry).size(), 2u);
}

TEST_F(ModuleDirectory, AnAbsentTagGivesZeroAndItsReleaseTouchesNoCount) {
    install_standard_world();
    acquire(cont_tag);
    const uint32_t heap_before = free_total();

    EXPECT_EQ(acquire(absent_tag), 0u);
    EXPECT_EQ(get(absent_tag), 0u);
    release(absent_tag);

    EXPECT_EQ(ref_count(0), 1u);
    for (uint32_t id = 1; id < 5; ++id) {
        EXPECT_EQ(ref_count(id), 0u) << id;
    }
    EXPECT_EQ(free_total(), heap_before);
    EXPECT_EQ(events_of(Event::entry).size(), 1u);
    EXPECT_TRUE(events_of(Event::shutdown).empty());
}

TEST_F(ModuleDirectory, FindByAddressNamesTheLoadedModuleStartingNearestBelow) {
    install_standard_world();
    const uint32_t cont = acquire(cont_tag);
    const uint32_t gmgr = acquire(gmgr_tag);
    ASSERT_LT(cont, gmgr);

    struct Case {
        uint32_t address;
        uint32_t tag;
        int32_t id;
    };
    const Case cases[] = {
        {cont - 0x100, 0, -1},             // below every module
        {cont, 0, -1},                     // a block's own start is not below itself
        {cont + 0x18, cont_tag, 0},
        {gmgr, cont_tag, 0},
        {gmgr + 0x40 + 0x900, gmgr_tag, 3},
        {0x807FFFF0u, gmgr_tag, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        ram.write_u32(id_word, 0x12345678u);
        EXPECT_EQ(call(qzModuleFindByAddress, {c.address, id_word}), c.tag);
        EXPECT_EQ(static_cast<int32_t>(word(id_word)), c.id);
    }

    // The id word is optional.
    EXPECT_EQ(call(qzModuleFindByAddress, {gmgr + 0x100, 0}), gmgr_tag);

    // Unloaded modules no longer count.
    release(gmgr_tag);
    EXPECT_EQ(call(qzModuleFindByAddress, {gmgr + 0x100, id_word}), cont_tag);
    EXPECT_EQ(word(id_word), 0u);
}

} // namespace
} // namespace module_directory_test
} // namespace module_test
