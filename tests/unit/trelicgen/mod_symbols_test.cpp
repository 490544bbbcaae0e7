// The mod symbol file: files built field by field, read back with every rule of the reader (one
// corruption per message, each leaving the context empty), and a context written and read again.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "trelicgen/mod_symbols.h"

namespace mod_symbols_test {
namespace {

using TrelicGen::Context;
using TrelicGen::SymbolFileResult;

struct NameRef {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

// A symbol file as its records; bytes() lays it out with the counts taken from the records.
struct SymbolFile {
    struct Section {
        std::uint32_t flags = 0;
        std::uint32_t rom = 0;
        std::uint32_t ram = 0;
        std::uint32_t size = 0;
        std::uint32_t bss = 0;
        std::vector<std::array<std::uint32_t, 2>> functions;
        std::vector<std::array<std::uint32_t, 4>> relocs;
    };
    std::string strings;
    std::vector<Section> sections;
    std::vector<NameRef> dependencies;
    std::vector<std::pair<NameRef, std::uint32_t>> imports;
    std::vector<std::pair<NameRef, std::uint32_t>> dependency_events;
    std::vector<std::array<std::uint32_t, 4>> replacements;
    std::vector<std::pair<std::uint32_t, NameRef>> exports;
    std::vector<std::array<std::uint32_t, 2>> callbacks;
    std::vector<NameRef> events;
    std::vector<std::array<std::uint32_t, 4>> hooks;

    NameRef name(const std::string& text) {
        const NameRef ref{static_cast<std::uint32_t>(strings.size()), static_cast<std::uint32_t>(text.size())};
        strings += text;
        return ref;
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        const auto u32 = [&](std::uint32_t value) {
            for (int shift = 0; shift < 32; shift += 8) {
                out.push_back(static_cast<std::uint8_t>(value >> shift));
            }
        };
        std::string padded = strings;
        padded.resize((padded.size() + 3) & ~std::size_t{3}, '\0');
        out.insert(out.end(), {'T', 'R', 'L', 'C', 'S', 'Y', 'M', 'S'});
        u32(1);
        for (const std::size_t count :
             {sections.size(), dependencies.size(), imports.size(), dependency_events.size(), replacements.size(),
              exports.size(), callbacks.size(), events.size(), hooks.size(), padded.size()}) {
            u32(static_cast<std::uint32_t>(count));
        }
        out.insert(out.end(), padded.begin(), padded.end());
        for (const Section& section : sections) {
            for (const std::uint32_t value : {section.flags, section.rom, section.ram, section.size, section.bss,
                                              static_cast<std::uint32_t>(section.functions.size()),
                                              static_cast<std::uint32_t>(section.relocs.size())}) {
                u32(value);
            }
            for (const auto& function : section.functions) {
                u32(function[0]);
                u32(function[1]);
            }
            for (const auto& reloc : section.relocs) {
                for (const std::uint32_t value : reloc) {
                    u32(value);
                }
            }
        }
        for (const NameRef& dependency : dependencies) {
            u32(0);
            u32(dependency.start);
            u32(dependency.size);
        }
        for (const auto& [ref, dependency] : imports) {
            u32(ref.start);
            u32(ref.size);
            u32(dependency);
        }
        for (const auto& [ref, dependency] : dependency_events) {
            u32(ref.start);
            u32(ref.size);
            u32(dependency);
        }
        for (const auto& record : replacements) {
            for (const std::uint32_t value : record) {
                u32(value);
            }
        }
        for (const auto& [function, ref] : exports) {
            u32(function);
            u32(ref.start);
            u32(ref.size);
        }
        for (const auto& record : callbacks) {
            u32(record[0]);
            u32(record[1]);
        }
        for (const NameRef& event : events) {
            u32(event.start);
            u32(event.size);
        }
        for (const auto& record : hooks) {
            for (const std::uint32_t value : record) {
                u32(value);
            }
        }
        return out;
    }
};

void set_u32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

const std::unordered_map<std::uint32_t, std::uint16_t> base_sections = {{0x00001000, 0}, {0x00020000, 1}};

// A file using every table: two sections (the second fixed and global) with functions and
// relocations of each target kind, two dependencies, imports, events, exports and hooks.
SymbolFile full_file() {
    SymbolFile file;
    const NameRef dep_a = file.name("mod_a");
    const NameRef dep_b = file.name("mod_b");
    const NameRef import_a = file.name("a_func");
    const NameRef import_b = file.name("b_func");
    const NameRef event_a = file.name("on_start");
    const NameRef export_name = file.name("exported");
    const NameRef event_own = file.name("my_event");
    file.sections.push_back({0,
                             0x00,
                             0x81000000,
                             0x20,
                             0x10,
                             {{0x0, 0x10}, {0x10, 0x10}},
                             {{0x0, 5, 0x8, 0x80000001},
                              {0x4, 6, 0x8, 0x80000001},
                              {0x8, 4, 0, 0xFFFFFFFE},
                              {0xC, 4, 0, 0xFFFFFFFD},
                              {0x10, 5, 0x40, 0x00020000}}});
    file.sections.push_back({3, 0x20, 0x81000020, 0x8, 0, {{0x0, 0x8}}, {{0x0, 2, 0x4, 0x80000000}}});
    file.dependencies = {dep_a, dep_b};
    file.imports = {{import_a, 0}, {import_b, 1}};
    file.dependency_events = {{event_a, 0}};
    file.replacements = {{1, 0x1000, 0x80001234, 1}};
    file.exports = {{2, export_name}};
    file.callbacks = {{0, 1}};
    file.events = {event_own};
    file.hooks = {{0, 0x1000, 0x80005678, 1}, {2, 0x20000, 0x80009000, 0}};
    return file;
}

std::vector<std::uint8_t> code_image(std::size_t size) {
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return image;
}

struct ParseOutcome {
    SymbolFileResult result;
    std::string out;
};

ParseOutcome parse(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& image, Context& context) {
    testing::internal::CaptureStdout();
    const SymbolFileResult result = TrelicGen::parse_mod_symbols(file, image, base_sections, context);
    std::fflush(stdout);
    return {result, testing::internal::GetCapturedStdout()};
}

void expect_empty(const Context& context) {
    EXPECT_TRUE(context.sections.empty());
    EXPECT_TRUE(context.functions.empty());
    EXPECT_TRUE(context.functions_at_address.empty());
    EXPECT_TRUE(context.dependencies.empty());
    EXPECT_TRUE(context.import_symbols.empty());
    EXPECT_TRUE(context.exports.empty());
    EXPECT_TRUE(context.event_symbols.empty());
    EXPECT_TRUE(context.hooks.empty());
    EXPECT_TRUE(context.reference_symbols_by_name.empty());
}

TEST(ModSymbols, AFileWithEveryTableFillsTheContext) {
    Context context;
    context.functions.resize(3); // discarded by the reader
    const auto image = code_image(0x28);
    const ParseOutcome outcome = parse(full_file().bytes(), image, context);
    ASSERT_EQ(outcome.result, SymbolFileResult::Ok) << outcome.out;
    EXPECT_EQ(outcome.out, "");

    ASSERT_EQ(context.sections.size(), 2U);
    const auto& first = context.sections[0];
    EXPECT_EQ(first.name, "mod_section_0");
    EXPECT_EQ(first.ram_addr, 0x81000000U);
    EXPECT_EQ(first.bss_size, 0x10U);
    EXPECT_TRUE(first.relocatable);
    EXPECT_FALSE(first.fixed_address);
    EXPECT_EQ(first.bss_section_index, TrelicGen::section_index_none);
    EXPECT_TRUE(context.sections[1].fixed_address);
    EXPECT_TRUE(context.sections[1].globally_loaded);
    EXPECT_EQ(context.sections[1].name, "mod_section_1");

    ASSERT_EQ(first.relocs.size(), 5U);
    EXPECT_EQ(first.relocs[0].address, 0x81000000U);
    EXPECT_EQ(first.relocs[0].type, 5);
    EXPECT_EQ(first.relocs[0].target_section, 1);
    EXPECT_EQ(first.relocs[0].target_section_offset, 8U);
    EXPECT_FALSE(first.relocs[0].reference_symbol);
    EXPECT_EQ(first.relocs[2].target_section, TrelicGen::section_index_import);
    EXPECT_TRUE(first.relocs[2].reference_symbol);
    EXPECT_EQ(first.relocs[3].target_section, TrelicGen::section_index_event);
    EXPECT_EQ(first.relocs[4].target_section, 1); // the base section at ROM 0x20000
    EXPECT_EQ(first.relocs[4].target_section_offset, 0x40U);
    EXPECT_TRUE(first.relocs[4].reference_symbol);

    ASSERT_EQ(context.functions.size(), 3U);
    EXPECT_EQ(context.functions[1].vram, 0x81000010U);
    EXPECT_EQ(context.functions[1].rom, 0x10U);
    EXPECT_EQ(context.functions[2].section_index, 1);
    // Words are copied exactly as the image stores them.
    ASSERT_EQ(context.functions[1].words.size(), 4U);
    std::uint32_t expected_word = 0;
    std::memcpy(&expected_word, image.data() + 0x10, 4);
    EXPECT_EQ(context.functions[1].words[0], expected_word);
    EXPECT_EQ(context.functions_at_address.at(0x81000020U), std::vector<std::size_t>{2});

    EXPECT_EQ(context.dependencies, (std::vector<std::string>{"mod_a", "mod_b"}));
    EXPECT_EQ(context.dependencies_by_name.at("mod_b"), 1U);
    ASSERT_EQ(context.import_symbols.size(), 2U);
    EXPECT_EQ(context.import_symbols[1].base.name, "b_func");
    EXPECT_EQ(context.import_symbols[1].base.section_index, TrelicGen::section_index_import);
    EXPECT_EQ(context.import_symbols[1].dependency_index, 1U);
    EXPECT_EQ(context.dependency_imports_by_name[1].at("b_func"), 1U);
    ASSERT_EQ(context.dependency_events.size(), 1U);
    EXPECT_EQ(context.dependency_events_by_name[0].at("on_start"), 0U);
    ASSERT_EQ(context.replacements.size(), 1U);
    EXPECT_EQ(context.replacements[0].function_vram, 0x80001234U);
    EXPECT_EQ(context.exports, std::vector<std::size_t>{2});
    EXPECT_EQ(context.functions[2].name, "exported");
    EXPECT_EQ(context.functions[0].name, "");
    ASSERT_EQ(context.callbacks.size(), 1U);
    EXPECT_EQ(context.callbacks[0].function_index, 1U);
    ASSERT_EQ(context.event_symbols.size(), 1U);
    EXPECT_EQ(context.event_symbols[0].section_index, TrelicGen::section_index_event);
    EXPECT_EQ(context.reference_symbols_by_name.at("my_event").symbol_index, 0U);
    ASSERT_EQ(context.hooks.size(), 2U);
    EXPECT_EQ(context.hooks[1].function_vram, 0x80009000U);
    EXPECT_TRUE(context.section_functions.empty());
}

TEST(ModSymbols, HeaderEdgesAndTheFunctionImageCheck) {
    Context context;
    EXPECT_EQ(parse(SymbolFile{}.bytes(), {}, context).result, SymbolFileResult::Ok);
    expect_empty(context);

    auto short_file = SymbolFile{}.bytes();
    short_file.resize(11);
    EXPECT_EQ(parse(short_file, {}, context).result, SymbolFileResult::NotSymbolFile);
    auto wrong_magic = SymbolFile{}.bytes();
    wrong_magic[0] = 'X';
    EXPECT_EQ(parse(wrong_magic, {}, context).result, SymbolFileResult::NotSymbolFile);
    EXPECT_FALSE(TrelicGen::is_symbol_file(wrong_magic));
    EXPECT_TRUE(TrelicGen::is_symbol_file(SymbolFile{}.bytes()));
    auto version_2 = SymbolFile{}.bytes();
    set_u32(version_2, 8, 2);
    EXPECT_EQ(parse(version_2, {}, context).result, SymbolFileResult::UnknownVersion);
    auto header_only = SymbolFile{}.bytes();
    header_only.resize(40);
    EXPECT_EQ(parse(header_only, {}, context).result, SymbolFileResult::Corrupt);

    // The last function ends one byte past the image.
    const ParseOutcome outside = parse(full_file().bytes(), code_image(0x27), context);
    EXPECT_EQ(outside.result, SymbolFileResult::FunctionOutsideImage);
    EXPECT_EQ(outside.out, "");
    expect_empty(context);

    // Flags 0 and 3 are the accepted forms; a repeated dependency id is kept once.
    SymbolFile file;
    const NameRef id = file.name("dep");
    file.dependencies = {id, id};
    file.sections.push_back({3, 0, 0x80400000, 0, 0, {}, {}});
    EXPECT_EQ(parse(file.bytes(), {}, context).result, SymbolFileResult::Ok);
    EXPECT_EQ(context.dependencies, std::vector<std::string>{"dep"});
    EXPECT_EQ(context.dependency_events_by_name.size(), 1U);
}

// The file numbers dependencies and dependency events as it lists them, repeats included; the
// context keeps one entry of each, and imports and callbacks name the entry the file meant.
TEST(ModSymbols, RepeatedDependenciesAndEventsAreOneEntryUnderEveryIndex) {
    SymbolFile file = full_file();
    const NameRef dep_c = file.name("mod_c");
    const NameRef import_c = file.name("c_func");
    const NameRef event_c = file.name("on_end");
    file.dependencies = {file.dependencies[0], file.dependencies[0], dep_c};
    file.imports = {{file.imports[0].first, 1}, {import_c, 2}};
    file.dependency_events = {{file.dependency_events[0].first, 0}, {file.dependency_events[0].first, 1}, {event_c, 2}};
    file.callbacks = {{2, 0}, {1, 1}};
    Context context;
    const ParseOutcome outcome = parse(file.bytes(), code_image(0x28), context);
    ASSERT_EQ(outcome.result, SymbolFileResult::Ok) << outcome.out;
    EXPECT_EQ(context.dependencies, (std::vector<std::string>{"mod_a", "mod_c"}));
    ASSERT_EQ(context.import_symbols.size(), 2U);
    EXPECT_EQ(context.import_symbols[0].dependency_index, 0U);
    EXPECT_EQ(context.import_symbols[1].dependency_index, 1U);
    EXPECT_EQ(context.dependency_imports_by_name[1].at("c_func"), 1U);
    ASSERT_EQ(context.dependency_events.size(), 2U);
    EXPECT_EQ(context.dependency_events[1].dependency_index, 1U);
    EXPECT_EQ(context.dependency_events[1].event_name, "on_end");
    ASSERT_EQ(context.callbacks.size(), 2U);
    EXPECT_EQ(context.callbacks[0].dependency_event_index, 1U);
    EXPECT_EQ(context.callbacks[1].dependency_event_index, 0U);
}

struct Corruption {
    const char* name;
    std::function<void(SymbolFile&)> edit_records;
    std::function<void(std::vector<std::uint8_t>&)> edit_bytes;
    std::string message;
};

// Offsets of the header counts.
constexpr std::size_t count_offset(int table) {
    return 12 + 4 * static_cast<std::size_t>(table);
}

TEST(ModSymbols, EveryReaderFaultPrintsItsMessageAndLeavesTheContextEmpty) {
    const auto no_records = [](SymbolFile&) {};
    const auto no_bytes = [](std::vector<std::uint8_t>&) {};
    const auto count = [](int table, std::uint32_t value) {
        return [table, value](std::vector<std::uint8_t>& bytes) { set_u32(bytes, count_offset(table), value); };
    };
    const std::vector<Corruption> cases = {
        {"string size", no_records, count(9, 6), "String data size of 6 is not a multiple of 4\n"},
        {"fixed not global", [](SymbolFile& f) { f.sections[1].flags = 1; }, no_bytes,
         "Fixed address sections that aren't globally loaded aren't currently supported\n"},
        {"global not fixed", [](SymbolFile& f) { f.sections[1].flags = 2; }, no_bytes,
         "A globally loaded section must have a fixed address\n"},
        {"funcs past the end", no_records,
         [](std::vector<std::uint8_t>& bytes) {
             // The first section header follows the 52-byte header and the string data.
             const std::uint32_t strings = bytes[48] | (bytes[49] << 8);
             set_u32(bytes, 52 + strings + 20, 100000);
         },
         "Failed to read funcs (count: 100000)\n"},
        {"relocs past the end", no_records,
         [](std::vector<std::uint8_t>& bytes) {
             const std::uint32_t strings = bytes[48] | (bytes[49] << 8);
             set_u32(bytes, 52 + strings + 24, 100000);
         },
         "Failed to read relocs (count: 100000)\n"},
        {"function offset", [](SymbolFile& f) { f.sections[0].functions[1][0] = 0x12; }, no_bytes,
         "Function 1 in section 0 file offset is not a multiple of 4\n"},
        {"function size", [](SymbolFile& f) { f.sections[1].functions[0][1] = 6; }, no_bytes,
         "Function 0 in section 1 size is not a multiple of 4\n"},
        {"local section", [](SymbolFile& f) { f.sections[1].relocs[0][3] = 0x80000002; }, no_bytes,
         "Reloc 0 in section 1 references local section 2, but only 2 exist\n"},
        {"base section", [](SymbolFile& f) { f.sections[0].relocs[4][3] = 0x00123456; }, no_bytes,
         "Reloc 4 in section 0 has a target section vrom (00123456) that doesn't match any original section\n"},
        {"dependencies", no_records, count(1, 5000), "Failed to read dependencies (count: 5000)\n"},
        {"imports", no_records, count(2, 5000), "Failed to read imports (count: 5000)\n"},
        {"dependency events", no_records, count(3, 5000), "Failed to read dependency events (count: 5000)\n"},
        {"replacements", no_records, count(4, 5000), "Failed to read replacements (count: 5000)\n"},
        {"exports", no_records, count(5, 5000), "Failed to read exports (count: 5000)\n"},
        {"callbacks", no_records, count(6, 5000), "Failed to read callbacks (count: 5000)\n"},
        {"events", no_records, count(7, 5000), "Failed to read events (count: 5000)\n"},
        {"hooks", no_records, count(8, 5000), "Failed to read hooks (count: 5000)\n"},
        {"dependency name",
         [](SymbolFile& f) {
             f.dependencies[1] = {44, 8};
         },
         no_bytes,
         "Dependency 1 has a name start of 44 and size of 8, which extend beyond the string data's total size of "
         "48\n"},
        {"import name",
         [](SymbolFile& f) {
             f.imports[0].first = {0xFFFFFFFF, 2};
         },
         no_bytes,
         "Import 0 has a name start of 4294967295 and size of 2, which extend beyond the string data's total size "
         "of 48\n"},
        {"dependency event name",
         [](SymbolFile& f) {
             f.dependency_events[0].first = {48, 1};
         },
         no_bytes,
         "Dependency event 0 has a name start of 48 and size of 1, which extend beyond the string data's total size "
         "of 48\n"},
        {"export name",
         [](SymbolFile& f) {
             f.exports[0].second = {10, 39};
         },
         no_bytes,
         "Export 0 has a name start of 10 and size of 39, which extend beyond the string data's total size of 48\n"},
        {"event name",
         [](SymbolFile& f) {
             f.events[0] = {1, 0xFFFFFFFF};
         },
         no_bytes,
         "Event 0 has a name start of 1 and size of 4294967295, which extend beyond the string data's total size of "
         "48\n"},
        {"import dependency", [](SymbolFile& f) { f.imports[1].second = 2; }, no_bytes,
         "Import 1 belongs to dependency 2, but only 2 dependencies were specified\n"},
        {"export function", [](SymbolFile& f) { f.exports[0].first = 3; }, no_bytes,
         "Export 0 has a function index of 3, but the symbol file only has 3 functions\n"},
        {"exported twice",
         [](SymbolFile& f) {
             f.exports.push_back({2, f.name("again")});
         },
         no_bytes, "Function 2 is exported twice (exported and again)\n"},
        {"callback event", [](SymbolFile& f) { f.callbacks[0][0] = 1; }, no_bytes,
         "Callback 0 is connected to dependency event 1, but only 1 dependency events were specified\n"},
        {"callback of an event of no dependency",
         [](SymbolFile& f) {
             f.dependency_events.push_back({f.dependency_events[0].first, 2});
             f.callbacks[0][0] = 1;
         },
         no_bytes, "Callback 0 is connected to dependency event 1, whose dependency 2 does not exist\n"},
        {"callback function", [](SymbolFile& f) { f.callbacks[0][1] = 9; }, no_bytes,
         "Callback 0 uses function 9, but only 3 functions were specified\n"},
        {"trailing byte", no_records, [](std::vector<std::uint8_t>& bytes) { bytes.push_back(0); }, ""},
    };
    const auto image = code_image(0x28);
    for (const Corruption& corruption : cases) {
        SCOPED_TRACE(corruption.name);
        SymbolFile file = full_file();
        corruption.edit_records(file);
        std::vector<std::uint8_t> bytes = file.bytes();
        corruption.edit_bytes(bytes);
        Context context;
        const ParseOutcome outcome = parse(bytes, image, context);
        EXPECT_EQ(outcome.result, SymbolFileResult::Corrupt);
        EXPECT_EQ(outcome.out, corruption.message);
        expect_empty(context);
    }
}

TEST(ModSymbols, AWrittenContextReadsBackTheSame) {
    const auto image = code_image(0x28);
    Context original;
    ASSERT_EQ(parse(full_file().bytes(), image, original).result, SymbolFileResult::Ok);
    // What the writer needs beyond what the reader fills: the functions of each section and the
    // base sections under the ROM addresses the map translates back.
    original.section_functions = {{0, 1}, {2}};
    original.reference_sections = {{0x00001000, 0, 0, false}, {0x00020000, 0, 0, true}};

    const std::vector<std::uint8_t> written = TrelicGen::write_mod_symbols(original);
    ASSERT_FALSE(written.empty());
    Context read;
    ASSERT_EQ(parse(written, image, read).result, SymbolFileResult::Ok);

    ASSERT_EQ(read.sections.size(), original.sections.size());
    for (std::size_t i = 0; i < read.sections.size(); ++i) {
        const auto& a = original.sections[i];
        const auto& b = read.sections[i];
        EXPECT_EQ(a.rom_addr, b.rom_addr);
        EXPECT_EQ(a.ram_addr, b.ram_addr);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.bss_size, b.bss_size);
        EXPECT_EQ(a.fixed_address, b.fixed_address);
        EXPECT_EQ(a.globally_loaded, b.globally_loaded);
        ASSERT_EQ(a.relocs.size(), b.relocs.size());
        for (std::size_t j = 0; j < a.relocs.size(); ++j) {
            EXPECT_EQ(a.relocs[j].address, b.relocs[j].address);
            EXPECT_EQ(a.relocs[j].type, b.relocs[j].type);
            EXPECT_EQ(a.relocs[j].target_section, b.relocs[j].target_section);
            EXPECT_EQ(a.relocs[j].target_section_offset, b.relocs[j].target_section_offset);
            EXPECT_EQ(a.relocs[j].symbol_index, b.relocs[j].symbol_index);
            EXPECT_EQ(a.relocs[j].reference_symbol, b.relocs[j].reference_symbol);
        }
    }
    ASSERT_EQ(read.functions.size(), original.functions.size());
    for (std::size_t i = 0; i < read.functions.size(); ++i) {
        EXPECT_EQ(read.functions[i].vram, original.functions[i].vram);
        EXPECT_EQ(read.functions[i].rom, original.functions[i].rom);
        EXPECT_EQ(read.functions[i].words, original.functions[i].words);
        EXPECT_EQ(read.functions[i].name, original.functions[i].name);
        EXPECT_EQ(read.functions[i].section_index, original.functions[i].section_index);
    }
    EXPECT_EQ(read.dependencies, original.dependencies);
    ASSERT_EQ(read.import_symbols.size(), original.import_symbols.size());
    for (std::size_t i = 0; i < read.import_symbols.size(); ++i) {
        EXPECT_EQ(read.import_symbols[i].base.name, original.import_symbols[i].base.name);
        EXPECT_EQ(read.import_symbols[i].dependency_index, original.import_symbols[i].dependency_index);
    }
    ASSERT_EQ(read.dependency_events.size(), 1U);
    EXPECT_EQ(read.dependency_events[0].event_name, "on_start");
    EXPECT_EQ(read.exports, original.exports);
    ASSERT_EQ(read.callbacks.size(), 1U);
    EXPECT_EQ(read.callbacks[0].function_index, original.callbacks[0].function_index);
    EXPECT_EQ(read.callbacks[0].dependency_event_index, original.callbacks[0].dependency_event_index);
    ASSERT_EQ(read.event_symbols.size(), 1U);
    EXPECT_EQ(read.event_symbols[0].name, "my_event");
    ASSERT_EQ(read.replacements.size(), 1U);
    EXPECT_EQ(read.replacements[0].flags, 1U);
    EXPECT_EQ(read.replacements[0].section_rom, 0x1000U);
    ASSERT_EQ(read.hooks.size(), 2U);
    EXPECT_EQ(read.hooks[1].func_index, 2U);
    EXPECT_EQ(read.hooks[1].flags, 0U);
    // The layout of the written file is the reader's: rewriting the read context gives the
    // same bytes.
    read.section_functions = original.section_functions;
    read.reference_sections = {{0x00001000, 0, 0, false}, {0x00020000, 0, 0, true}};
    EXPECT_EQ(TrelicGen::write_mod_symbols(read), written);
}

TEST(ModSymbols, TheWriterRefusesRelocationsItCannotName) {
    const auto image = code_image(0x28);
    struct Case {
        const char* name;
        std::function<void(Context&)> edit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"absolute", [](Context& c) { c.sections[0].relocs[1].target_section = TrelicGen::section_index_absolute; },
         "Internal error: reloc 1 in section 0 references an absolute symbol and should have been relocated "
         "already. Please report this issue.\n"},
        {"local section", [](Context& c) { c.sections[1].relocs[0].target_section = 7; },
         "Internal error: reloc 0 in section 1 references section 7, but only 2 exist. Please report this issue.\n"},
        {"reference section", [](Context& c) { c.reference_sections.pop_back(); },
         "Internal error: reloc 4 in section 0 references reference section 1, but only 1 exist. Please report this "
         "issue.\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Context context;
        ASSERT_EQ(parse(full_file().bytes(), image, context).result, SymbolFileResult::Ok);
        context.section_functions = {{0, 1}, {2}};
        context.reference_sections = {{0x00001000, 0, 0, false}, {0x00020000, 0, 0, true}};
        item.edit(context);
        testing::internal::CaptureStdout();
        const auto bytes = TrelicGen::write_mod_symbols(context);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), item.message);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(ModSymbols, ContextBuildersKeepTheirTablesInStep) {
    Context context;
    EXPECT_TRUE(context.accept_call_addends);
    EXPECT_FALSE(context.lookup_every_call);
    EXPECT_TRUE(context.add_dependency("a"));
    EXPECT_FALSE(context.add_dependency("a"));
    EXPECT_TRUE(context.add_dependency("b"));
    std::size_t index = 99;
    EXPECT_FALSE(context.add_dependency_event("e", 2, index));
    EXPECT_EQ(index, 99U);
    EXPECT_TRUE(context.add_dependency_event("e", 1, index));
    EXPECT_EQ(index, 0U);
    EXPECT_TRUE(context.add_dependency_event("f", 1, index));
    EXPECT_EQ(index, 1U);
    EXPECT_TRUE(context.add_dependency_event("e", 1, index));
    EXPECT_EQ(index, 0U);
    EXPECT_TRUE(context.add_dependency_event("e", 0, index));
    EXPECT_EQ(index, 2U);
    EXPECT_EQ(context.dependency_events.size(), 3U);
    context.add_import_symbol("x", 1);
    context.add_import_symbol("y", 1);
    EXPECT_EQ(context.dependency_imports_by_name[1].at("y"), 1U);
    context.add_event_symbol("ev0");
    context.add_event_symbol("ev1");
    EXPECT_EQ(context.reference_symbols_by_name.at("ev1").section_index, TrelicGen::section_index_event);
    EXPECT_EQ(context.reference_symbols_by_name.at("ev1").symbol_index, 1U);
    EXPECT_TRUE(context.add_callback(1, 4));
    EXPECT_EQ(context.callbacks[0].function_index, 4U);
    EXPECT_EQ(context.callbacks[0].dependency_event_index, 1U);
}

} // namespace
} // namespace mod_symbols_test
