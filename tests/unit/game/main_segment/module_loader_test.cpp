// The module loader end to end: module files in ROM found through the asset and
// module directories, loaded into one heap block, relocated through the port's
// hook at the relocation step's guest address, and entered. The relocated image
// of an assembled module must equal what mips-linux-gnu-ld makes of the same
// object at the same address, also after a reload at another address.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/main_segment/engine_heap_layout.h"
#include "module_world.h"
#include "trelic/function_lookup.h"

namespace module_test {
namespace module_loader_test {
namespace {

namespace heap = game::main_segment::heap;

/// Block size the heap's header word gives to a payload.
uint32_t allocated_block_size(const test::EmulatedRam& ram, uint32_t payload) {
    return (ram.read_u32(payload - 4) & heap::header_size_mask) * 4;
}

/// The allocated block size less the header and the alignment pad.
uint32_t usable_block_size(const test::EmulatedRam& ram, uint32_t payload) {
    const uint32_t pad = ((ram.read_u32(payload - 4) >> heap::header_pad_shift) & heap::header_pad_mask) * 4;
    return allocated_block_size(ram, payload) - pad - 4;
}

class ModuleLoader : public ModuleWorld {
protected:
    /// Fills free heap memory (past each free block's list node, at most `bytes` per
    /// block) with a pattern, so that cleared data and untouched bytes can be told apart.
    void soil_free_heap(uint32_t bytes) {
        for (uint32_t block = word(heap::free_head); block != 0; block = word(block + heap::node_next)) {
            const uint32_t size = word(block + heap::node_size);
            ram.fill(block + heap::node_bytes, std::min(size - heap::node_bytes, bytes), 0xEE);
        }
    }

    std::array<uint32_t, 4> section_addresses_for(uint32_t image, const synthetic_rom::ModuleFile& module) {
        std::array<uint32_t, 4> addresses;
        for (size_t i = 0; i < 4; ++i) {
            addresses[i] = image + module.section_offsets[i];
        }
        return addresses;
    }

    /// The loaded image against the linker's output for the same addresses.
    void expect_image_as_linked(uint32_t image, const synthetic_rom::ModuleFile& module, MipsAbi abi) {
        const uint32_t image_size = module.section_offsets[3];
        std::vector<uint8_t> linked = toolchain_.link_image(cached_fixture_object("module_relocations.s", abi),
                                                            section_addresses_for(image, module), abi);
        ASSERT_LE(linked.size(), image_size);
        linked.resize(image_size, 0); // the padding in front of the zero-initialised data
        EXPECT_EQ(ram.read_bytes(image, image_size), linked) << "image at " << std::hex << image;
        EXPECT_EQ(ram.read_bytes(image + image_size, module.header.bss_size),
                  std::vector<uint8_t>(module.header.bss_size, 0));
    }

    MipsToolchain toolchain_;
};

class AssembledModule : public ModuleLoader, public ::testing::WithParamInterface<MipsAbi> {};

TEST_P(AssembledModule, IsRelocatedExactlyAsTheLinkerLinksItAndEnteredWithItsBlock) {
    const synthetic_rom::ModuleFile module = camm_module(GetParam());
    install_world({module.bytes});
    soil_free_heap(0x20000);
    const uint32_t heap_before = free_total();
    const CodeLayout layout = code_layouts().at(camm_id);

    // At its entry the module's code stands at the image and its data is relocated.
    bool code_in_place = false;
    uint32_t pointer_at_entry = 0;
    on_entry() = [&](uint32_t, uint32_t block) {
        const uint32_t image = block + camm_export_size;
        code_in_place = get_function(static_cast<int32_t>(image + layout.entry)) == test_entry<camm_id>;
        pointer_at_entry = word(image + module.symbol_offsets.at("pointer_table"));
    };
    const uint32_t block = acquire(camm_tag);
    ASSERT_NE(block, 0u);
    const uint32_t image = block + camm_export_size;

    EXPECT_EQ(module_events(), (std::vector<ModuleEvent>{{Event::entry, camm_id, block}}));
    EXPECT_TRUE(code_in_place) << "the entry ran before the hook placed the module's code";
    EXPECT_EQ(pointer_at_entry, image + module.symbol_offsets.at("local_helper"));
    expect_image_as_linked(image, module, GetParam());

    // The export table the entry wrote, and the handle it registered.
    EXPECT_EQ(word(block + 0), image + layout.shutdown);
    EXPECT_EQ(word(block + 4), image + layout.first_export);
    EXPECT_EQ(word(block + 8), image + layout.second_export);
    EXPECT_EQ(get(camm_tag), block);

    // Only the block stays allocated: chunk buffers and relocation records are gone.
    EXPECT_EQ(heap_before - free_total(), allocated_block_size(ram, block));
    EXPECT_TRUE(every_file_slot_free());
}

INSTANTIATE_TEST_SUITE_P(Abis, AssembledModule, ::testing::Values(MipsAbi::o32, MipsAbi::n32),
                         [](const auto& info) { return info.param == MipsAbi::o32 ? "RelObject" : "RelaObject"; });

TEST_F(ModuleLoader, AModuleLoadedAgainLandsElsewhereAndLeavesNothingAtItsOldPlace) {
    install_world({camm_.bytes});
    const CodeLayout layout = code_layouts().at(camm_id);
    const uint32_t first = acquire(camm_tag);
    ASSERT_NE(first, 0u);
    const uint32_t old_image = first + camm_export_size;
    release(camm_tag);
    EXPECT_EQ(events_of(Event::shutdown), (std::vector<ModuleEvent>{{Event::shutdown, camm_id, 0}}));
    EXPECT_EQ(get(camm_tag), 0u);

    // Something else takes the freed place first.
    const uint32_t occupant = call(qzMemAlloc16, {0x100});
    ASSERT_NE(occupant, 0u);
    const uint32_t second = acquire(camm_tag);
    ASSERT_NE(second, 0u);
    ASSERT_NE(second, first);
    const uint32_t image = second + camm_export_size;

    EXPECT_EQ(events_of(Event::entry).size(), 2u);
    expect_image_as_linked(image, camm_, MipsAbi::o32);
    EXPECT_EQ(word(second + 8), image + layout.second_export);
    EXPECT_EQ(get_function(static_cast<int32_t>(image + layout.entry)), test_entry<camm_id>);
    EXPECT_EQ(get_function(static_cast<int32_t>(image + layout.shutdown)), (test_function<camm_id, Event::shutdown>));
    EXPECT_EQ(get_function(static_cast<int32_t>(image + layout.second_export)),
              (test_function<camm_id, Event::second_export>));
    EXPECT_EQ(code_base(camm_id), image);
    // Calling the old addresses would run code that is no longer there.
    EXPECT_EXIT(get_function(static_cast<int32_t>(old_image + layout.second_export)), ::testing::ExitedWithCode(1),
                "Failed to find function");
    EXPECT_EXIT(get_function(static_cast<int32_t>(old_image + layout.entry)), ::testing::ExitedWithCode(1),
                "Failed to find function");
}

TEST_F(ModuleLoader, ABlockHoldsTheExportTableTheImageAndClearedData) {
    install_standard_world();
    soil_free_heap(0x4000);
    const uint32_t block = acquire(gmgr_tag);
    ASSERT_NE(block, 0u);

    // exportSize 0x40 + 'CODE' 0x1000 + bssSize 0x200.
    EXPECT_EQ(block % 16, 0u);
    EXPECT_EQ(usable_block_size(ram, block), 0x1240u);
    const uint32_t image = block + 0x40;
    EXPECT_EQ(ram.read_bytes(image, 0x1000), patterned_code(0x1000, 0x5A));
    EXPECT_EQ(ram.read_bytes(image + 0x800 + 0x500 + 0x300, 0x200), std::vector<uint8_t>(0x200, 0));
    EXPECT_EQ(module_events(), (std::vector<ModuleEvent>{{Event::entry, gmgr_id, block}}));
    EXPECT_EQ(get_function(static_cast<int32_t>(image + gmgr_layout.entry)), test_entry<gmgr_id>);
    EXPECT_EQ(word(block + 8), image + gmgr_layout.second_export);
}

TEST_F(ModuleLoader, OtherChunksAreDroppedAndAPackedImageIsUnpacked) {
    const std::vector<uint8_t> code = patterned_code(0x40, 0x33);
    const std::vector<uint8_t> stream = test::lz_encode(code);
    std::vector<uint8_t> packed = be32_bytes({four_cc("CODE"), static_cast<uint32_t>(code.size())});
    packed.insert(packed.end(), stream.begin(), stream.end());
    packed.resize((packed.size() + 1) / 2 * 2, 0);
    const std::vector<uint8_t> file =
        chunk_file(four_cc("QZMO"), {{four_cc("NOTE"), {1, 2, 3, 4}}, cont_header.chunk(), {four_cc("PAD "), {0, 0}},
                                     {four_cc("GZIP"), packed}, {four_cc("RELA"), {}}, {four_cc("TAIL"), {9, 9}}});
    install_world({file});
    const uint32_t heap_before = free_total();

    const uint32_t block = acquire(cont_tag);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(ram.read_bytes(block + cont_header.export_size, 0x40), code);
    EXPECT_EQ(events_of(Event::entry).size(), 1u);
    EXPECT_EQ(usable_block_size(ram, block), 0x10u + 0x40 + 0x30);
    EXPECT_EQ(heap_before - free_total(), allocated_block_size(ram, block));
}

TEST_F(ModuleLoader, FilesThatBreakTheFormatAreRefusedWithoutLeaks) {
    const ChunkContents header = cont_header.chunk();
    const ChunkContents code = {four_cc("CODE"), patterned_code(0x40, 0x11)};
    HeaderContents oversized = cont_header;
    oversized.section_sizes = {0x20, 0x10, 0x18}; // 0x48 of sections in 0x40 bytes of image
    HeaderContents counted = cont_header;
    counted.reloc_count = 3;
    struct Case {
        const char* name;
        std::vector<ChunkContents> chunks;
    };
    const Case cases[] = {
        {"image before header", {code, header}},
        {"no image", {header}},
        {"no header", {code}},
        {"two images", {header, code, code}},
        {"sections larger than the image", {oversized.chunk(), code}},
        {"fewer records than counted", {counted.chunk(), code, {four_cc("RELA"), be32_bytes({0, 0})}}},
        {"records counted but absent", {counted.chunk(), code}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        install_world({chunk_file(four_cc("QZMO"), c.chunks)});
        const uint32_t heap_before = free_total();
        EXPECT_EQ(acquire(cont_tag), 0u);
        EXPECT_EQ(free_total(), heap_before);
        EXPECT_TRUE(module_events().empty());
        EXPECT_TRUE(every_file_slot_free());
        EXPECT_EQ(get(cont_tag), 0u);
    }
}

} // namespace
} // namespace module_loader_test
} // namespace module_test
