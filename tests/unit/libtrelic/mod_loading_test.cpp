// Loading mods at a game start: the entry jumps written over host functions of this
// program and their exact undo, the placement of mod code in guest memory with its data
// words moved and its hook slots, and the pipeline's stages with their errors and the
// rollback of a failed load, on mod folders in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bps_numbers.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelic/mods/bps_patch.h"
#include "trelic/mods/mod_code.h"
#include "trelic/mods/mod_context.h"
#include "trelic/overlays.h"
#include "trelicgen/mod_symbols.h"

namespace mod_loading_test {

// Functions of this program standing in for translated game functions.
TRELIC_FUNC void mod_loading_test_game_function(uint8_t* rdram, trelic_context* ctx) {
    // The argument 4 gives 5 here and 400 in the mod's function, so the result of one call tells
    // which of the two bodies ran.
    ctx->r2 = ctx->r4 + 1;
}
TRELIC_FUNC void mod_loading_test_mod_function(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = ctx->r4 * 100;
}
TRELIC_FUNC void mod_loading_test_second_game_function(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = ctx->r4 - 1;
}

namespace {

using trelic::mods::CodeModLoadError;
using trelic::mods::ModContext;
using trelic::mods::ModLoadError;

// The stream is a temporary that ends with the statement, so the file is closed and complete
// before the caller scans the folder. An existing file is replaced, which is how a good symbol
// file is later overwritten with garbage.
void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Members in `extra` come after the required ones, so a repeated member such as "version" replaces
// the default given here. The minimum version 0.0.0 keeps the program's own version from deciding
// any of these loads.
std::string manifest(const std::string& id, const std::string& extra = "") {
    return R"({"game_id": "qev", "id": ")" + id + R"(", "display_name": "Mod )" + id +
           R"(", "version": "1.0.0", "authors": [], "minimum_trelic_version": "0.0.0")" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

int64_t call(trelic_func_t* function, int64_t argument) {
    trelic_context ctx{};
    ctx.r4 = argument;
    function(nullptr, &ctx);
    return static_cast<int64_t>(ctx.r2);
}

// ---- entry jumps ----

TEST(ModEntryJump, JumpBytesAndExactRestore) {
    trelic_func_t* game = &mod_loading_test_game_function;
    // The original bytes must be read before the jump is written: this copy is what the restore at
    // the end puts back.
    const auto before = trelic::mods::read_entry_bytes(game);
    ASSERT_EQ(call(game, 4), 5);

    trelic::mods::write_entry_jump(game, trelic::mods::FunctionRef{&mod_loading_test_mod_function});
    const auto after = trelic::mods::read_entry_bytes(game);
    // The jump is x86-64 code: 48 B8 loads the eight address bytes that follow into rax, and FF E0
    // jumps to rax, which makes 2 + 8 + 2 = 12 bytes. Since rax holds the full address, the mod's
    // function may lie at any distance from the game's.
    EXPECT_EQ(after[0], 0x48);
    EXPECT_EQ(after[1], 0xB8);
    const auto target = reinterpret_cast<uintptr_t>(&mod_loading_test_mod_function);
    // The address is stored lowest byte first: a target of 0x1122334455667788 would put 0x88 in
    // after[2] and 0x11 in after[9].
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(after[2 + i], static_cast<uint8_t>(target >> (8 * i))) << "address byte " << i << ", lowest first";
    }
    EXPECT_EQ(after[10], 0xFF);
    EXPECT_EQ(after[11], 0xE0);
    // The saved range is longer than the jump. The bytes behind the jump must come through the
    // write unchanged.
    for (size_t i = trelic::mods::entry_jump_bytes; i < trelic::mods::entry_patch_bytes; ++i) {
        EXPECT_EQ(after[i], before[i]) << "byte " << i << " is past the jump";
    }
    EXPECT_EQ(call(game, 4), 400) << "a call of the game function lands in the mod's";

    // The restore is checked twice, by comparing the bytes and by running the function again,
    // since other tests of this program use the same function.
    trelic::mods::restore_entry_bytes(game, before);
    EXPECT_EQ(trelic::mods::read_entry_bytes(game), before);
    EXPECT_EQ(call(game, 4), 5);
}

TEST(ModEntryJump, TranslatedFunctionsAreDistinctAlignedEntries) {
    // Patching writes 16 bytes at a function's start: each translated function must be its
    // own symbol with room for them before the next one (the build aligns functions to 16).
    const auto a = reinterpret_cast<uintptr_t>(&mod_loading_test_game_function);
    const auto b = reinterpret_cast<uintptr_t>(&mod_loading_test_second_game_function);
    EXPECT_EQ(a % 16, 0u);
    EXPECT_EQ(b % 16, 0u);
    // Two different addresses that are both multiples of 16 lie at least 16 bytes apart, so a
    // 16-byte patch at one of them cannot reach the first byte of the other.
    EXPECT_NE(a, b);
}

// The record is keyed by the game function and holds the id of the mod that replaced it and the
// bytes from before the jump. Unloading works from that record, so both functions must get back
// their own bytes although they were sent to the same mod function.
TEST(ModEntryJump, ReplacementIsRecordedAndUnloadRestoresEveryByte) {
    ModContext context;
    trelic_func_t* first = &mod_loading_test_game_function;
    trelic_func_t* second = &mod_loading_test_second_game_function;
    const auto first_before = trelic::mods::read_entry_bytes(first);
    const auto second_before = trelic::mods::read_entry_bytes(second);

    context.replace_base_function(first, trelic::mods::FunctionRef{&mod_loading_test_mod_function}, "a");
    context.replace_base_function(second, trelic::mods::FunctionRef{&mod_loading_test_mod_function}, "b");
    ASSERT_EQ(context.get_patched_base_functions().size(), 2u);
    EXPECT_EQ(context.get_patched_base_functions().at(first).mod_id, "a");
    EXPECT_EQ(context.get_patched_base_functions().at(first).original_bytes, first_before);
    EXPECT_EQ(call(second, 3), 300);

    context.unload_mod_code();
    EXPECT_TRUE(context.get_patched_base_functions().empty());
    EXPECT_EQ(trelic::mods::read_entry_bytes(first), first_before);
    EXPECT_EQ(trelic::mods::read_entry_bytes(second), second_before);
    // Back to the original bodies: 3 + 1 = 4 and 3 - 1 = 2, where the mod's function gave 300.
    EXPECT_EQ(call(first, 3), 4);
    EXPECT_EQ(call(second, 3), 2);
    // Replacing a function directly does not count as loading a game, so the loaded game index is
    // still unset.
    EXPECT_EQ(context.get_loaded_game_index(), trelic::mods::no_index);
}

// ---- code placement ----

// A mod's symbol file and binary, made through the translator's writer.
struct ModCode {
    // The context describes the sections and the binary holds their bytes. Both must grow
    // together, because a section's rom_addr is its offset in the binary.
    TrelicGen::Context context;
    std::vector<uint8_t> binary;

    // A section of `size` bytes (a multiple of 4) linked at `ram`, holding one function.
    size_t add_section(uint32_t ram, uint32_t size, uint32_t bss, bool fixed = false) {
        TrelicGen::Section section;
        // Sections lie back to back in the binary. After a first section of 0x10 bytes the second
        // starts at offset 0x10, whatever address it is linked at.
        section.rom_addr = static_cast<uint32_t>(binary.size());
        section.ram_addr = ram;
        section.size = size;
        section.bss_size = bss;
        section.fixed_address = fixed;
        section.globally_loaded = fixed;
        section.name = "s" + std::to_string(context.sections.size());
        const size_t index = context.sections.size();
        for (uint32_t i = 0; i < size; ++i) {
            // Each section gets its own rising pattern, cut to a byte: section 0 starts with 0x10,
            // section 1 with 0x30, and byte 0xFF of section 0 is 0x10F cut to 0x0F. A test can
            // thus tell which section's bytes landed at an address.
            binary.push_back(static_cast<uint8_t>(0x10 + index * 0x20 + i));
        }
        context.sections.push_back(std::move(section));
        TrelicGen::Function function;
        function.vram = ram;
        // The local section was moved from above, so its address is read back from the stored
        // copy.
        function.rom = context.sections[index].rom_addr;
        function.name = "f" + std::to_string(index);
        function.section_index = static_cast<uint16_t>(index);
        // The function spans the whole section, size / 4 words. The words are zeros and do not
        // repeat the pattern in the binary.
        function.words.assign(size / 4, 0);
        // This must come before the function is added: the current count is the index the function
        // is about to get.
        context.section_functions.push_back({context.functions.size()});
        context.functions.push_back(std::move(function));
        return index;
    }

    // A big-endian word in the binary, as the console's toolchain writes it.
    void set_word(size_t offset, uint32_t value) {
        // The highest byte goes first: 0x80000008 is stored as 80 00 00 08.
        for (size_t i = 0; i < 4; ++i) {
            binary[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        }
    }

    // The folder's name becomes the mod's id, so a test finds the mod again under the name of the
    // folder it wrote. Sections, relocations, hooks and symbols must be complete before this call,
    // as the symbol file is made from the context here.
    void write(const std::filesystem::path& folder, const std::string& extra_manifest = "") {
        const std::string id = folder.filename().string();
        write_text(folder / "mod.json", manifest(id, extra_manifest));
        const std::vector<uint8_t> syms = TrelicGen::write_mod_symbols(context);
        // A failed ASSERT leaves just this function. The test itself goes on and then fails on the
        // mod that lacks its files.
        ASSERT_FALSE(syms.empty());
        write_file(folder / "mod_syms.bin", syms);
        write_file(folder / "mod_binary.bin", binary);
    }
};

// Guest memory up to past the first mod's code.
struct GuestMemory {
    // The memory covers 0x80000000 up to 0x81100000, which leaves 0x100000 bytes from 0x81000000
    // on, where the tests place code. The fill value 0xEE marks what no load has written.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x01100000, 0xEE);
    uint8_t* rdram() { return bytes.data(); }
    // Guest words are kept in the host's byte order, so a single byte is found at its offset XOR
    // 3: the byte at 0x81000000 lies at offset 0x01000003.
    uint8_t byte(uint32_t address) const { return bytes[(address - 0x80000000u) ^ 3u]; }
    // A whole word needs no XOR, provided the address is a multiple of 4. The big-endian bytes 80
    // 00 00 08 lie reversed in the host's memory and read back as 0x80000008.
    uint32_t word(uint32_t address) const {
        uint32_t value = 0;
        std::memcpy(&value, &bytes[address - 0x80000000u], 4);
        return value;
    }
};

struct Loader {
    // The folder is declared before the context, so it is destroyed after it and outlives the mods
    // opened from it.
    test::TempFolder folder{"mod-loading-"};
    ModContext context;

    // The game id has to be known before a scan, since the manifests written here name "qev". As
    // the first id registered it has game index 0.
    Loader() { context.register_mod_game_id("qev"); }

    std::filesystem::path mods() const { return folder.path() / "mods"; }

    void scan() {
        // GoogleTest allows one stdout capture at a time, so this one is ended before the caller
        // starts its own. The scan's failures are dropped: a mod that did not open shows up when
        // it is looked up by id.
        testing::internal::CaptureStdout();
        context.scan_mod_folder(mods());
        testing::internal::GetCapturedStdout();
    }

    // Places one mod's code by itself, without the checks and the rollback of a full load. The mod
    // is searched by id because the opened order follows the folder's listing.
    CodeModLoadError place(const std::string& id, GuestMemory& memory, uint32_t address, uint32_t& used) {
        for (size_t i = 0; i < context.get_num_opened_mods(); ++i) {
            if (context.get_mod_id_by_index(i) == id) {
                return context.load_mod_code(memory.rdram(), {}, context.get_opened_mod(i), address, true, used);
            }
        }
        ADD_FAILURE() << id << " is not opened";
        // No test expects this value, so a mod that is not opened also fails the comparison in the
        // caller.
        return CodeModLoadError::InternalError;
    }

    trelic::mods::ModHandle& mod(const std::string& id) {
        for (size_t i = 0; i < context.get_num_opened_mods(); ++i) {
            if (context.get_mod_id_by_index(i) == id) {
                return context.get_opened_mod(i);
            }
        }
        // GoogleTest reports the exception as a failure and ends the test, so no caller goes on
        // without a mod.
        throw std::runtime_error(id + " is not opened");
    }
};

TEST(ModCodePlacement, SectionsCopiedAlignedWithTheirGapAndBytesUsed) {
    Loader loader;
    ModCode one;
    one.add_section(0x80000000, 0x100, 0);
    one.write(loader.mods() / "one");
    ModCode odd;
    // The first section has 0x0C bytes of data and 0x04 of bss, 0x10 in all. Its bss must be
    // cleared although the binary has no bytes for it.
    odd.add_section(0x80000000, 0x0C, 0x04);
    odd.add_section(0x80001000, 0x08, 0);
    odd.write(loader.mods() / "odd");
    ModCode fixed;
    fixed.add_section(0x80700000, 0x20, 0, true);
    fixed.write(loader.mods() / "fixed");
    loader.scan();

    GuestMemory memory;
    uint32_t used = 0;
    ASSERT_EQ(loader.place("one", memory, 0x81000000, used), CodeModLoadError::Good);
    // 0x100 bytes of the section and the gap of 0x400 behind it. The next mod can start right
    // there.
    EXPECT_EQ(used, 0x500u);
    EXPECT_EQ(loader.mod("one").section_addresses, std::vector<uint32_t>{0x81000000});
    EXPECT_EQ(memory.byte(0x81000000), 0x10) << "bytes go to their address XOR 3";
    // The pattern's last byte, 0x10F cut to 0x0F, shows that the copy reaches the end of the
    // section.
    EXPECT_EQ(memory.byte(0x810000FF), static_cast<uint8_t>(0x10 + 0xFF));
    EXPECT_EQ(memory.byte(0x81000100), 0xEE) << "nothing written past the section";

    ASSERT_EQ(loader.place("odd", memory, 0x81000500, used), CodeModLoadError::Good);
    // The second section starts behind the first and its gap: 0x81000500 + 0x10 + 0x400 =
    // 0x81000910, a multiple of 16.
    EXPECT_EQ(loader.mod("odd").section_addresses, (std::vector<uint32_t>{0x81000500, 0x81000910}));
    EXPECT_EQ(memory.byte(0x8100050C), 0x00) << "bss cleared";
    EXPECT_EQ(memory.byte(0x8100050F), 0x00);
    EXPECT_EQ(memory.byte(0x81000910), 0x30);
    // The first section takes 0x10 + 0x400 bytes and the second 0x08 + 0x400. The last 8 bytes pad
    // the sum 0x818 to 0x820, so that the next mod starts at a multiple of 16 again.
    EXPECT_EQ(used, 0x410u + 0x408u + 8u);

    // A fixed section keeps its linked address, so the address offered here has no effect and no
    // bytes of it are used.
    ASSERT_EQ(loader.place("fixed", memory, 0x81001000, used), CodeModLoadError::Good);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(loader.mod("fixed").section_addresses, std::vector<uint32_t>{0x80700000});
    EXPECT_EQ(memory.byte(0x80700000), 0xEE) << "a fixed section is not copied";
}

TEST(ModCodePlacement, DataWordsIntoOwnSectionsMoveWithThem) {
    Loader loader;
    ModCode code;
    code.add_section(0x80000000, 0x10, 0);
    code.add_section(0x80000100, 0x10, 0);
    // The offset counts within the binary: 0x10 is the first word of section 1, whose linked
    // address is 0x80000100.
    code.set_word(0x10, 0x80000008); // section 1 points into section 0
    code.set_word(0x14, 0x12345678); // a jump relocation: left alone here
    // Relocation addresses are linked addresses. Type 2 marks the data word that must move with
    // its target, and type 4 the jump, whose word has to stay as it is at this stage.
    code.context.sections[1].relocs.push_back(
        {.address = 0x80000100, .target_section_offset = 8, .target_section = 0, .type = 2});
    code.context.sections[1].relocs.push_back(
        {.address = 0x80000104, .target_section_offset = 8, .target_section = 0, .type = 4});
    code.write(loader.mods() / "data");
    loader.scan();

    GuestMemory memory;
    uint32_t used = 0;
    ASSERT_EQ(loader.place("data", memory, 0x81000000, used), CodeModLoadError::Good);
    const uint32_t section1 = loader.mod("data").section_addresses[1];
    EXPECT_EQ(section1, 0x81000410u);
    // Section 0 moved from 0x80000000 to 0x81000000, so the word grows by 0x01000000: 0x80000008
    // becomes 0x81000008.
    EXPECT_EQ(memory.word(section1), 0x81000008u) << "grows by the distance section 0 moved";
    EXPECT_EQ(memory.word(section1 + 4), 0x12345678u);
}

TEST(ModCodePlacement, ADataWordOutsideGuestMemoryIsRefused) {
    // A damaged symbol file may put a data relocation anywhere; the word it names must lie in
    // the open guest memory, else the mod is refused before anything is written.
    Loader loader;
    ModCode wrapped;
    wrapped.add_section(0x80000000, 0x10, 0);
    // The section moves up by 0x01000000, and 0xFFFFFFF0 plus that distance overflows 32 bits to
    // 0x00FFFFF0. The check has to hold for the moved address, not just for the one in the file.
    wrapped.context.sections[0].relocs.push_back(
        {.address = 0xFFFFFFF0, .target_section_offset = 0, .target_section = 0, .type = 2}); // wraps below RAM
    wrapped.write(loader.mods() / "wrapped");
    ModCode fixed;
    fixed.add_section(0x80700000, 0x10, 0, true);
    // A fixed section moves by 0, so the address is used as given. Its word covers 0x9FFFFFFE to
    // 0xA0000001 and leaves guest memory with its last two bytes.
    fixed.context.sections[0].relocs.push_back(
        {.address = 0x9FFFFFFE, .target_section_offset = 0, .target_section = 0, .type = 2}); // straddles the end
    fixed.write(loader.mods() / "fixed");
    loader.scan();

    for (const char* id : {"wrapped", "fixed"}) {
        // Each mod gets fresh memory, so the 0xEE found afterwards cannot come from an earlier
        // case.
        GuestMemory memory;
        uint32_t used = 0;
        EXPECT_EQ(loader.place(id, memory, 0x81000000, used), CodeModLoadError::FailedToParseSyms) << id;
        EXPECT_EQ(memory.byte(0x81000000), 0xEE) << id << ": nothing placed";
    }
}

TEST(ModCodePlacement, EveryRefusalLeavesGuestMemoryUntouched) {
    Loader loader;
    ModCode syms_only;
    syms_only.add_section(0x80000000, 0x10, 0);
    syms_only.write(loader.mods() / "syms_only");
    // Both files are written first and one is then taken away, so the missing file is the one
    // thing wrong with the mod.
    std::filesystem::remove(loader.mods() / "syms_only" / "mod_binary.bin");
    ModCode binary_only;
    binary_only.add_section(0x80000000, 0x10, 0);
    binary_only.write(loader.mods() / "binary_only");
    std::filesystem::remove(loader.mods() / "binary_only" / "mod_syms.bin");
    ModCode garbage;
    garbage.add_section(0x80000000, 0x10, 0);
    garbage.write(loader.mods() / "garbage");
    write_text(loader.mods() / "garbage" / "mod_syms.bin", "not a symbol file");
    ModCode undeclared;
    undeclared.add_section(0x80000000, 0x10, 0);
    // The manifest names no dependencies, so "other" is undeclared. The mod with nothing but "*"
    // and "." loads, which shows that those two names need no entry in the manifest.
    undeclared.context.add_dependency("other");
    undeclared.context.add_dependency("*");
    undeclared.context.add_import_symbol("f", 0);
    undeclared.write(loader.mods() / "undeclared");
    ModCode runtime_only;
    runtime_only.add_section(0x80000000, 0x10, 0);
    runtime_only.context.add_dependency("*");
    runtime_only.context.add_dependency(".");
    runtime_only.context.add_import_symbol("f", 0);
    runtime_only.write(loader.mods() / "runtime_only");
    ModCode too_far;
    too_far.add_section(0x80000000, 0x10, 0);
    // Set after the section was added, so the binary stays 0x10 bytes long. Placed at 0x81000000
    // the section would end at 0xC1000010.
    too_far.context.sections[0].bss_size = 0x40000000; // past the end of guest memory
    too_far.write(loader.mods() / "too_far");
    loader.scan();

    const std::pair<const char*, CodeModLoadError> cases[] = {
        {"syms_only", CodeModLoadError::HasSymsButNoBinary},
        {"binary_only", CodeModLoadError::HasBinaryButNoSyms},
        {"garbage", CodeModLoadError::FailedToParseSyms},
        {"undeclared", CodeModLoadError::MissingDependencyInManifest},
        {"too_far", CodeModLoadError::FailedToParseSyms},
        {"runtime_only", CodeModLoadError::Good},
    };
    for (const auto& [id, expected] : cases) {
        GuestMemory memory;
        uint32_t used = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(loader.place(id, memory, 0x81000000, used), expected) << id;
        testing::internal::GetCapturedStdout();
        if (expected != CodeModLoadError::Good) {
            EXPECT_EQ(memory.byte(0x81000000), 0xEE) << id;
        }
    }
}

TEST(ModCodePlacement, HookedPlacesShareSlotsByKind) {
    Loader loader;
    ModCode a;
    a.add_section(0x80000000, 0x10, 0);
    // A slot belongs to the two addresses of the hooked place and to whether the hook runs at the
    // return. The four hooks of both mods therefore need three slots, because the first hook of b
    // names the same place and kind as the first hook of a.
    a.context.hooks.push_back({0, 0x1000, 0x80001234, 0});
    a.context.hooks.push_back({0, 0x1000, 0x80001234, 1});
    a.write(loader.mods() / "a");
    ModCode b;
    b.add_section(0x80000000, 0x10, 0);
    b.context.hooks.push_back({0, 0x1000, 0x80001234, 0});
    b.context.hooks.push_back({0, 0x2000, 0x80001234, 0});
    b.write(loader.mods() / "b");
    loader.scan();

    GuestMemory memory;
    uint32_t used = 0;
    ASSERT_EQ(loader.place("a", memory, 0x81000000, used), CodeModLoadError::Good);
    // The new address is worked out before the call changes `used`: mod a took 0x10 + 0x400 bytes,
    // so b is placed at 0x81000410.
    ASSERT_EQ(loader.place("b", memory, 0x81000000 + used, used), CodeModLoadError::Good);
    const auto& slots = loader.context.get_hook_slots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots.at({0x1000, 0x80001234, false}), 0u);
    EXPECT_EQ(slots.at({0x1000, 0x80001234, true}), 1u) << "the return hook is its own slot";
    EXPECT_EQ(slots.at({0x2000, 0x80001234, false}), 2u);
}

// ---- the pipeline ----

uint32_t crc32_of(const std::vector<uint8_t>& bytes) {
    // The common CRC-32, taken bit by bit with the lowest bit first. It starts with all bits set
    // and is inverted at the end, so empty input gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // 0 minus the lowest bit is either 0 or a mask of all ones, so the polynomial is
            // applied exactly when the bit shifted out is 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 0x11223344 becomes 44 33 22 11.
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A patch whose one action reads the whole target from the patch.
std::vector<uint8_t> bps_patch(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target) {
    std::vector<uint8_t> out = {'B', 'P', 'S', '1'};
    test::put_bps_number(out, source.size());
    test::put_bps_number(out, target.size());
    test::put_bps_number(out, 0);
    // An action holds its length less one above a two-bit command, here 1 for reading from the
    // patch: nine bytes give (8 << 2) | 1 = 33. The target must not be empty, or the length would
    // wrap.
    test::put_bps_number(out, ((target.size() - 1) << 2) | 1);
    out.insert(out.end(), target.begin(), target.end());
    put_u32(out, crc32_of(source));
    put_u32(out, crc32_of(target));
    // The patch's own checksum covers everything before it, the other two checksums included, so
    // it has to be taken last.
    put_u32(out, crc32_of(out));
    return out;
}

struct Pipeline : Loader {
    trelic::GameEntry game;
    GuestMemory memory;
    // A value that no load here yields, so a load that never sets the count would be noticed.
    uint32_t used = 0xDEAD;
    std::string printed;

    Pipeline() {
        game.mod_game_id = "qev";
        game.display_name = "Test";
    }

    void add(const std::string& id, const std::string& extra = "") {
        write_text(mods() / id / "mod.json", manifest(id, extra));
    }

    // Runs a whole load as at a game start: scan, enable each opened mod, then load. It may be
    // called again after the folder has changed, because it scans anew. What the load prints is
    // kept for the tests, while the scan's text is dropped.
    std::vector<trelic::mods::ModLoadErrorDetails> load(const std::string& game_mode = "") {
        scan();
        for (size_t i = 0; i < context.get_num_opened_mods(); ++i) {
            context.enable_mod(context.get_mod_id_by_index(i), true, false);
        }
        testing::internal::CaptureStdout();
        auto errors = context.load_mods(game, game_mode, memory.rdram(), 0x81000000, used);
        printed = testing::internal::GetCapturedStdout();
        return errors;
    }

    // The state a failed load must return to: no mods, no jumps, no hook slots, event numbers from
    // the program's own count on and no loaded game. The mods stay opened, so their handles can
    // still be looked at.
    void expect_unloaded() {
        EXPECT_TRUE(context.get_loaded_mod_ids().empty());
        EXPECT_TRUE(context.get_patched_base_functions().empty());
        EXPECT_TRUE(context.get_hook_slots().empty());
        EXPECT_EQ(context.get_next_event_index(), trelic::overlays::num_base_events());
        EXPECT_EQ(context.get_loaded_game_index(), trelic::mods::no_index);
    }
};

std::vector<std::tuple<std::string, ModLoadError, std::string>>
listed(const std::vector<trelic::mods::ModLoadErrorDetails>& errors) {
    // Tuples can be compared, sorted and printed on a mismatch, which the tests need for whole
    // lists of errors.
    std::vector<std::tuple<std::string, ModLoadError, std::string>> out;
    for (const auto& error : errors) {
        out.emplace_back(error.mod_id, error.error, error.detail);
    }
    return out;
}

using Listed = std::vector<std::tuple<std::string, ModLoadError, std::string>>;

TEST(ModLoading, WithoutModsTheGameLoadsAndAnUnknownGameIsRefused) {
    Pipeline pipeline;
    EXPECT_TRUE(pipeline.load().empty());
    // Even without mods the load writes the count, 0 in place of the starting value.
    EXPECT_EQ(pipeline.used, 0u);
    EXPECT_EQ(pipeline.context.get_loaded_game_index(), 0u);
    EXPECT_EQ(pipeline.context.get_next_event_index(), trelic::overlays::num_base_events());

    Pipeline unknown;
    unknown.add("a");
    unknown.game.mod_game_id = "never_registered";
    // No mod is at fault here, so the error carries the game's id in the place of a mod's.
    EXPECT_EQ(listed(unknown.load()), (Listed{{"never_registered", ModLoadError::InvalidGame, ""}}));
    EXPECT_TRUE(unknown.printed.empty()) << "no mod is taken";
}

TEST(ModLoading, GameModesAndDependencyChecks) {
    Pipeline pipeline;
    pipeline.add("base", R"("version": "1.10.0")");
    // Version numbers are compared as numbers: 1.10.0 meets 1.2.0, although as text it would sort
    // before it.
    pipeline.add("numeric", R"("dependencies": ["base:1.2.0"])");
    pipeline.add("newer", R"("dependencies": ["base:2.0.1"])");
    pipeline.add("absent", R"("dependencies": ["ghost"])");
    pipeline.add("optional", R"("optional_dependencies": ["ghost"])");
    // With no game mode chosen this mod is left out, so its missing dependency must not be among
    // the errors.
    pipeline.add("mode", R"("custom_gamemode": true, "dependencies": ["ghost:1.0.0"])");
    Listed errors = listed(pipeline.load());
    std::sort(errors.begin(), errors.end()); // the folder's listing sets the opened order
    EXPECT_EQ(errors, (Listed{
                          {"absent", ModLoadError::MissingDependency, "ghost"},
                          {"newer", ModLoadError::WrongDependencyVersion, "requires mod \"base\" 2.0.1, got 1.10.0"},
                      }));
    EXPECT_EQ(pipeline.printed.find("Loading mod mode\n"), std::string::npos) << "a game mode loads only as itself";
    EXPECT_NE(pipeline.printed.find("Loading mod optional\n"), std::string::npos) << pipeline.printed;
    pipeline.expect_unloaded();
    EXPECT_FALSE(pipeline.context.get_mod_details("base")->runtime_toggleable) << "others depend on it";

    Pipeline as_mode;
    as_mode.add("mode", R"("custom_gamemode": true, "dependencies": ["ghost:1.0.0"])");
    // Chosen as the game mode the same mod is loaded, and now its missing dependency counts. The
    // detail is the bare id without the wanted version.
    EXPECT_EQ(listed(as_mode.load("mode")), (Listed{{"mode", ModLoadError::MissingDependency, "ghost"}}));
}

TEST(ModLoading, OneRomPatchAppliesAndASecondConflicts) {
    const std::vector<uint8_t> rom = {1, 2, 3, 4, 5, 6, 7, 8};
    // One byte longer than the ROM, so a patch that applies also has to change the ROM's length.
    const std::vector<uint8_t> patched = {8, 7, 6, 5, 4, 3, 2, 1, 0};
    // Copies the bytes, so a later load or reset cannot change a result already taken.
    const auto rom_now = [] {
        const std::span<const uint8_t> bytes = trelic::get_rom();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    {
        Pipeline pipeline;
        pipeline.add("a");
        pipeline.add("b");
        write_file(pipeline.mods() / "a" / "patch.bps", bps_patch(rom, patched));
        write_file(pipeline.mods() / "b" / "patch.bps", bps_patch(rom, patched));
        // Both patches fit this ROM, so the second can fail for no other reason than the first.
        // The ROM belongs to the program, not to the context, and the blocks below go on using it.
        trelic::set_rom_contents(std::vector<uint8_t>(rom));
        const Listed errors = listed(pipeline.load());
        // The first in opened order (the folder's listing) keeps its patch.
        const std::string first = pipeline.context.get_mod_id_by_index(0);
        const std::string second = pipeline.context.get_mod_id_by_index(1);
        // The detail shows the other mod's display name, which the manifest makes from "Mod " and
        // the id.
        EXPECT_EQ(errors, (Listed{{second, ModLoadError::RomPatchConflict, "conflicts with Mod " + first}}));
        EXPECT_EQ(rom_now(), rom);
        pipeline.expect_unloaded();
    }
    {
        Pipeline pipeline;
        pipeline.add("bad");
        // The magic is right but what follows is no patch. This kind of failure has no detail
        // text, unlike the checksum failure in the next block.
        write_text(pipeline.mods() / "bad" / "patch.bps", "BPS1 but nothing else");
        EXPECT_EQ(listed(pipeline.load()), (Listed{{"bad", ModLoadError::InvalidRomPatch, ""}}));
        EXPECT_EQ(rom_now(), rom);
        pipeline.expect_unloaded();
    }
    {
        // A patch for another ROM of the same length: refused by name, the ROM kept.
        Pipeline pipeline;
        pipeline.add("other");
        write_file(pipeline.mods() / "other" / "patch.bps", bps_patch({1, 2, 3, 4, 5, 6, 7, 9}, patched));
        EXPECT_EQ(listed(pipeline.load()),
                  (Listed{{"other", ModLoadError::InvalidRomPatch,
                           trelic::mods::bps_failure_detail(trelic::mods::bps_wrong_source_checksum)}}));
        // The comparison above would also hold if both texts were empty, so the text itself is
        // checked too.
        EXPECT_NE(trelic::mods::bps_failure_detail(trelic::mods::bps_wrong_source_checksum), "");
        EXPECT_EQ(rom_now(), rom);
        pipeline.expect_unloaded();
    }
    {
        Pipeline pipeline;
        pipeline.add("good");
        write_file(pipeline.mods() / "good" / "patch.bps", bps_patch(rom, patched));
        EXPECT_TRUE(pipeline.load().empty());
        // This block comes last because the patched ROM stays in place after a load that works.
        EXPECT_EQ(rom_now(), patched);
    }
    // The ROM outlasts the test, so it is emptied for the tests that follow.
    trelic::set_rom_contents({});
}

TEST(ModLoading, ASecondLoadAfterAReplacementIsRefusedUnchanged) {
    Pipeline pipeline;
    pipeline.add("a");
    trelic_func_t* game = &mod_loading_test_game_function;
    const auto before = trelic::mods::read_entry_bytes(game);
    // A jump is already in place before the load. Loading on top of it is refused with a printed
    // line and an empty error list, so an empty list alone does not mean that mods were loaded.
    pipeline.context.replace_base_function(game, trelic::mods::FunctionRef{&mod_loading_test_mod_function}, "a");
    EXPECT_TRUE(pipeline.load().empty());
    EXPECT_EQ(pipeline.printed, "Mods already loaded!\n");
    EXPECT_EQ(pipeline.context.get_loaded_game_index(), trelic::mods::no_index) << "nothing else changed";
    EXPECT_EQ(pipeline.context.get_patched_base_functions().size(), 1u);
    pipeline.context.unload_mod_code();
    EXPECT_EQ(trelic::mods::read_entry_bytes(game), before);
}

TEST(ModLoading, CodeModsArePlacedOneAfterAnotherAndAFailureUndoesTheLoad) {
    Pipeline pipeline;
    ModCode first;
    first.add_section(0x80000000, 0x100, 0);
    // The event and the hook give the load something to take back: without them the event count
    // and the slots would be unchanged even without a rollback.
    first.context.event_symbols.push_back({.name = "ev"});
    first.context.hooks.push_back({0, 0x1000, 0x80001234, 0});
    first.write(pipeline.mods() / "first");
    ModCode second;
    second.add_section(0x80000000, 0x20, 0);
    second.write(pipeline.mods() / "second");
    ModCode broken;
    broken.add_section(0x80000000, 0x20, 0);
    broken.write(pipeline.mods() / "broken");
    std::filesystem::remove(pipeline.mods() / "broken" / "mod_binary.bin");
    trelic::set_rom_contents(std::vector<uint8_t>(16, 0)); // hooks need a code image

    EXPECT_EQ(listed(pipeline.load()), (Listed{{"broken", ModLoadError::FailedToLoadCode,
                                                trelic::mods::error_to_string(CodeModLoadError::HasSymsButNoBinary)}}));
    // The first mod takes 0x100 + 0x400 bytes, which puts the second at 0x81000500. The addresses
    // and the copied bytes can still be seen after the rollback, which leaves both alone.
    EXPECT_EQ(pipeline.mod("first").section_addresses, std::vector<uint32_t>{0x81000000});
    EXPECT_EQ(pipeline.mod("second").section_addresses, std::vector<uint32_t>{0x81000500});
    EXPECT_EQ(pipeline.memory.byte(0x81000500), 0x10);
    pipeline.expect_unloaded();

    std::filesystem::remove_all(pipeline.mods() / "broken");
    // Without a ROM the mod with a hook cannot be loaded, while the second mod, which has none,
    // adds no error.
    trelic::set_rom_contents({});
    const auto errors = listed(pipeline.load());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(std::get<0>(errors[0]), "first");
    EXPECT_EQ(std::get<2>(errors[0]), trelic::mods::error_to_string(CodeModLoadError::HooksUnavailable))
        << "no code image to regenerate hooked game functions from";
    pipeline.expect_unloaded();
}

TEST(ModRegeneration, ContextOfASetNamesItsSectionsAndFunctionsInOrder) {
    trelic::mods::RegenerationSet set;
    // The fourth and fifth numbers tell where a section's functions and relocations begin in the
    // shared lists. Section 1 begins at function 3 and relocation 2, which leaves functions 0 to 2
    // and relocations 0 and 1 to section 0. The last number says whether the section can be moved.
    set.sections = {{0x1000, 0x80100000, 4, 0, 0, 1}, {0x2000, 0x80200000, 7, 3, 2, 0}};
    set.functions = {{0x0, 8}, {0x8, 4}, {0x10, 4}, {0x0, 4}, {0x4, 4}};
    set.relocs = {{0x0, 0xFFFC, 5, 4}, {0x8, 2, 0x40, 5}, {0x4, 4, 0x10, 6}};
    std::vector<uint8_t> code(0x3000);
    for (size_t i = 0; i < code.size(); ++i) {
        // 13 is odd, so bytes less than 256 apart differ, and a word taken from a slightly wrong
        // offset would not match.
        code[i] = static_cast<uint8_t>(i * 13);
    }
    const TrelicGen::Context context = trelic::mods::build_regeneration_context(set, code);
    ASSERT_EQ(context.sections.size(), 2u);
    EXPECT_EQ(context.sections[0].name, "patch_section_0");
    EXPECT_EQ(context.sections[1].name, "patch_section_1");
    EXPECT_TRUE(context.sections[0].relocatable);
    EXPECT_FALSE(context.sections[1].relocatable);
    EXPECT_EQ(context.section_functions[1], (std::vector<size_t>{3, 4}));
    ASSERT_EQ(context.functions.size(), 5u);
    EXPECT_EQ(context.functions[4].name, "patch_function_4");
    // Function 4 starts 4 bytes into section 1, which gives 0x80200000 + 4 in memory and 0x2000 +
    // 4 in the code bytes.
    EXPECT_EQ(context.functions[4].vram, 0x80200004u);
    EXPECT_EQ(context.functions[4].rom, 0x2004u);
    EXPECT_EQ(context.functions[0].words.size(), 2u);
    uint32_t word = 0;
    std::memcpy(&word, &code[0x2004], 4);
    EXPECT_EQ(context.functions[4].words[0], word) << "words copied unchanged from the code bytes";
    EXPECT_EQ(context.functions_at_address.at(0x80100008u), std::vector<size_t>{1});
    ASSERT_EQ(context.sections[0].relocs.size(), 2u);
    ASSERT_EQ(context.sections[1].relocs.size(), 1u);
    EXPECT_EQ(context.sections[0].relocs[0].symbol_index, 5u) << "an event keeps its index";
    EXPECT_EQ(context.sections[0].relocs[1].symbol_index, 0u);
    EXPECT_EQ(context.sections[0].relocs[1].address, 0x80100008u);
    EXPECT_EQ(context.sections[1].relocs[0].target_section, 4u);
    EXPECT_TRUE(context.sections[1].relocs[0].reference_symbol);
}

} // namespace
} // namespace mod_loading_test
