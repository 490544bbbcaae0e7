// The module-file builder: a relocatable object from the MIPS assembler becomes a
// module file whose header, image and records say what the object says, with
// symbol offsets folded into the image, for REL (o32) and RELA (n32) objects
// alike; what the format cannot express is refused with a reason.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "module_toolchain.h"
#include "synthetic_rom/module_file.h"

namespace module_test {
namespace module_file_test {
namespace {

using synthetic_rom::build_module_file;
using synthetic_rom::make_name_tag;
using synthetic_rom::ModuleFile;
using synthetic_rom::ModuleFileOptions;

uint32_t be32(const std::vector<uint8_t>& bytes, size_t at) {
    return (uint32_t{bytes.at(at)} << 24) | (uint32_t{bytes.at(at + 1)} << 16) | (uint32_t{bytes.at(at + 2)} << 8) |
           uint32_t{bytes.at(at + 3)};
}

ModuleFileOptions standard_options() {
    ModuleFileOptions options;
    options.name_tag = make_name_tag("camm");
    options.export_size = 0x20;
    options.entry_symbol = "module_entry";
    return options;
}

ModuleFile build(MipsAbi abi) {
    return build_module_file(cached_fixture_object("module_relocations.s", abi).bytes, standard_options());
}

uint32_t record(uint32_t target, uint32_t site_field, uint32_t kind, uint32_t site_offset) {
    return target << 28 | site_field << 26 | kind << 22 | site_offset / 2;
}

// File layout of the fixture's module: FORM header, COMM, CODE at 64, RELA behind it.
constexpr size_t code_data = 12 + 8 + 36 + 8;
constexpr uint32_t image_size = 0xD0;

TEST(ModuleFile, HeaderAndChunksDescribeTheAssembledObject) {
    const ModuleFile module = build(MipsAbi::o32);
    const std::vector<uint8_t>& file = module.bytes;

    EXPECT_EQ(be32(file, 0), make_name_tag("FORM"));
    EXPECT_EQ(be32(file, 4), file.size() - 8);
    EXPECT_EQ(be32(file, 8), make_name_tag("QZMO"));
    EXPECT_EQ(file.size() % 4, 0u);
    EXPECT_EQ(be32(file, 12), make_name_tag("COMM"));
    EXPECT_EQ(be32(file, 16), 36u);
    // .text 0x80 bytes, .data 0x30 (16-aligned), .rodata 0x1C padded to the 16-aligned .bss.
    const std::vector<uint32_t> header = {0x20, 0, 0x80, 0x30, 0x20, 0x9000, 28, make_name_tag("camm"), 0};
    for (size_t i = 0; i < header.size(); ++i) {
        EXPECT_EQ(be32(file, 20 + 4 * i), header[i]) << "header word " << i;
    }
    EXPECT_EQ(be32(file, code_data - 8), make_name_tag("CODE"));
    EXPECT_EQ(be32(file, code_data - 4), image_size);
    const size_t rela = code_data + image_size;
    EXPECT_EQ(be32(file, rela), make_name_tag("RELA"));
    EXPECT_EQ(be32(file, rela + 4), 28u * 4);
    EXPECT_EQ(file.size(), rela + 8 + 28 * 4);

    EXPECT_EQ(module.header.section_sizes, (std::array<uint32_t, 3>{0x80, 0x30, 0x20}));
    EXPECT_EQ(module.section_offsets, (std::array<uint32_t, 4>{0, 0x80, 0xB0, 0xD0}));
    EXPECT_EQ(module.symbol_offsets.at("far_function"), 0x68u);
    EXPECT_EQ(module.symbol_offsets.at("counter"), 0x80u + 0x1C);
    EXPECT_EQ(module.symbol_offsets.at("jump_table"), 0xB0u + 8);
    EXPECT_EQ(module.symbol_offsets.at("scratch"), 0xD0u);

    // Without an entry symbol the given offset stands.
    ModuleFileOptions options = standard_options();
    options.entry_symbol.clear();
    options.entry_offset = 0x58;
    EXPECT_EQ(build_module_file(cached_fixture_object("module_relocations.s").bytes, options).header.entry_offset,
              0x58u);
}

TEST(ModuleFile, RecordsNameTargetSiteKindAndHalfOffsetWithSymbolOffsetsFoldedIn) {
    const ModuleFile module = build(MipsAbi::o32);
    const std::vector<uint8_t>& file = module.bytes;
    const size_t records = code_data + image_size + 8;
    auto record_at = [&](size_t index) { return be32(file, records + 4 * index); };
    auto code_word = [&](uint32_t image_offset) { return be32(file, code_data + image_offset); };

    // In file order; the first LO16 of counter follows its HI16, the second one after.
    EXPECT_EQ(record_at(0), record(1, 0, 0, 0x00));  // %hi(pointer_table): .data
    EXPECT_EQ(record_at(1), record(1, 0, 1, 0x04));
    EXPECT_EQ(record_at(2), record(1, 0, 0, 0x08));  // %hi(counter)
    EXPECT_EQ(record_at(3), record(1, 0, 1, 0x0C));
    EXPECT_EQ(record_at(4), record(1, 0, 1, 0x14));
    EXPECT_EQ(record_at(5), record(3, 0, 0, 0x18));  // %hi(scratch + 0x8010): .bss
    EXPECT_EQ(record_at(14), record(0, 0, 2, 0x40)); // jal far_function
    EXPECT_EQ(record_at(18), record(0, 2, 5, 0x00)); // .data word -> .text: site field 2
    EXPECT_EQ(record_at(21), record(3, 2, 5, 0x0C)); // .data word -> .bss
    EXPECT_EQ(record_at(27), record(3, 1, 5, 0x14)); // .rodata word -> .bss: site field 1

    // The global symbols' offsets are now in the places, section-relative.
    EXPECT_EQ(code_word(0x0C) & 0xFFFF, 0x1Cu);          // %lo(counter)
    EXPECT_EQ(code_word(0x08) & 0xFFFF, 0u);             // %hi(counter)
    EXPECT_EQ(code_word(0x1C) & 0xFFFF, 0x8010u);        // %lo(scratch + 0x8010)
    EXPECT_EQ(code_word(0x18) & 0xFFFF, 1u);             // %hi carries the low half's sign
    EXPECT_EQ(code_word(0x40), 0x0C000000u | 0x68 >> 2); // jal far_function
    EXPECT_EQ(code_word(0x80 + 0x04), 0x68u);            // .word far_function
    EXPECT_EQ(code_word(0x80 + 0x14), 0x1Cu);            // .word counter
    EXPECT_EQ(code_word(0x80 + 0x18), 0x5EED1234u);      // no relocation
    EXPECT_EQ(code_word(0xB0 + 0x10), 0x08u);            // .word pointer_table + 8
}

TEST(ModuleFile, AnN32RelaObjectGivesTheSameFileAsTheO32RelObject) {
    EXPECT_EQ(build(MipsAbi::n32).bytes, build(MipsAbi::o32).bytes);
}

TEST(ModuleFile, WhatTheFormatCannotExpressIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::string source;
        std::string entry_symbol;
        uint32_t export_size;
        std::string reason;
    };
    const std::string data = "\n    .data\nv:  .word 1\n";
    const Case cases[] = {
        {"undefined", "    .text\n    lui $8, %hi(elsewhere)\n    addiu $8, $8, %lo(elsewhere)\n", "", 0,
         "'elsewhere' is undefined"},
        {"gprel", "    .text\n    lw $2, %gp_rel(v)($28)\n" + data, "", 0, "relocation type 7"},
        {"lonehigh", "    .text\n    lui $8, %hi(v)\n" + data, "", 0, "has no LO16"},
        {"twohighs", "    .text\n    lui $8, %hi(v)\n    lui $9, %hi(v)\n    addiu $8, $8, %lo(v)\n" + data, "", 0,
         "two HI16"},
        {"smalldata", "    .text\n    nop\n    .section .sdata,\"aw\"\n    .word 1\n", "", 0,
         ".sdata has no place"},
        {"noentry", "    .text\n    nop\n", "module_entry", 0, "entry symbol 'module_entry'"},
        {"misaligned", "    .text\n    .balign 16\n    nop\n", "", 8, "alignment of 16"},
    };
    MipsToolchain toolchain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleFileOptions options;
        options.entry_symbol = c.entry_symbol;
        options.export_size = c.export_size;
        try {
            const std::vector<uint8_t> object = toolchain.assemble_text(c.name, c.source).bytes;
            build_module_file(object, options);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(ModuleFile, DamagedObjectsAreErrorsNotReadsOutsideThem) {
    const std::vector<uint8_t>& object = cached_fixture_object("module_relocations.s").bytes;
    const std::vector<std::vector<uint8_t>> damaged = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        std::vector<uint8_t>(object.begin(), object.begin() + 0x60),  // section table cut off
        std::vector<uint8_t>(object.begin(), object.end() - 0x40),    // last headers cut off
    };
    for (const auto& bytes : damaged) {
        EXPECT_THROW(build_module_file(bytes, standard_options()), std::runtime_error) << bytes.size() << " bytes";
    }
}

} // namespace
} // namespace module_file_test
} // namespace module_test
