// Code handles over native libraries built for the tests (whole, without "do_break", without
// an API version, with version 2) and over MIPS code translated live: the library contract
// with its version check, imports bound and base-game calls resolved through the runtime's
// lookup, a null system-call handler refused, hooks built into live functions; and a mod's
// native libraries with their exports and its own exports and events found by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../trelicgen/mips_function_builder.h"
#include "trelic/mods/mod_code.h"
#include "emulated_ram.h"
#include "trelic/mods/mod_context.h"
#include "trelic/mods/mod_events.h"
#include "trelic/mods/mod_hooks.h"
#include "trelic/overlays.h"

namespace mod_code_handles_test {
namespace {

using trelic::mods::CodeModLoadError;
using trelic::mods::DynamicLibraryCodeHandle;
using trelic::mods::LiveTranslatorCodeHandle;
using trelic::mods::NativeLibrary;
using namespace trelicgen_test;

// The variant is the middle of the file name, so "complete" gives mod_native_complete plus the
// platform's library suffix, inside the fixture directory.
std::filesystem::path fixture(const std::string& variant) {
    return std::filesystem::path(MOD_NATIVE_FIXTURE_DIR) /
           ("mod_native_" + variant + trelic::mods::native_library_suffix);
}

// Context functions: "mod_add" and an unnamed one, looked up as "mod_func_1".
TrelicGen::Context native_context() {
    ContextBuilder builder;
    builder.add_section(0x80100000, 0x100);
    // The context only supplies names and positions here. Both bodies return at once, so any
    // result a test sees from "mod_add" was computed by the native library. Each body is two
    // words, which puts the second function at 0x80100008.
    builder.add_function("mod_add", 0, 0x80100000, {jr(reg::ra), nop});
    builder.add_function("", 0, 0x80100008, {jr(reg::ra), nop});
    // The context is a member of a local object, which a plain return would copy; std::move hands
    // it over instead.
    return std::move(builder.context);
}

int32_t game_sections[4] = {0x11, 0x22, 0x33, 0x44};

// Starts from the runtime's real links and swaps in just the section table, so tests can recognise
// it by its address. The index given becomes the global number of the mod's first event.
trelic::mods::RuntimeLinks test_links(uint32_t base_event_index) {
    trelic::mods::RuntimeLinks links = trelic::mods::runtime_links(base_event_index);
    links.section_addresses = game_sections;
    return links;
}

// Shared by several tests, as is game_calls below; each test sets both back to zero before it runs
// mod code.
int import_calls = 0;
// Leaves two traces: the counter shows that the function was reached, and r3 shows that every call
// got the same register context. Two calls on a zeroed context leave r3 at 2.
void counting_import(uint8_t*, trelic_context* ctx) {
    ++import_calls;
    ctx->r3 += 1;
}

// A base-game function, found by the runtime's lookup among the manual patch symbols.
constexpr uint32_t game_function_address = 0x8F0C0DE0;
int game_calls = 0;
void game_function(uint8_t*, trelic_context* ctx) {
    ++game_calls;
    ctx->r6 = 0x600D;
}
// Several tests need the symbol and may run alone or in any order, so each calls this. The static
// initialiser makes the registration happen once per process.
void register_game_function() {
    static const bool registered = [] {
        // Static storage keeps the array valid after this function returns. The zero entry closes
        // the list.
        static const trelic::overlays::ManualPatchSymbol symbols[] = {{game_function_address, &game_function},
                                                                      {0, nullptr}};
        trelic::overlays::register_manual_patch_symbols(symbols);
        return true;
    }();
    (void)registered;
}

TEST(NativeCodeHandle, AWholeLibraryIsLinkedThroughItsDataExports) {
    const TrelicGen::Context context = native_context();
    DynamicLibraryCodeHandle handle(fixture("complete"), context, test_links(40));
    ASSERT_TRUE(handle.is_usable());
    EXPECT_EQ(handle.api_version(), 1);
    // Filled beforehand so that a successful check which touched the detail text would show.
    std::string detail = "kept";
    EXPECT_EQ(trelic::mods::check_api_version(handle.api_version(), detail), CodeModLoadError::Good);
    EXPECT_EQ(detail, "kept");
    EXPECT_EQ(handle.first_event_index(), 40u);

    // The same library opened again is the same module: its variables show what was written.
    NativeLibrary same(fixture("complete"));
    ASSERT_TRUE(same.loaded());
    // find gives the address of the exported variable, not its value, hence the cast to a pointer
    // to pointer and the extra dereference.
    EXPECT_EQ(*static_cast<void**>(same.find("reference_section_addresses")), game_sections);
    EXPECT_EQ(*static_cast<void**>(same.find("do_break")), reinterpret_cast<void*>(&do_break));
    // The event index passed to runtime_links plays no part here; only the lookup function's
    // address is compared.
    EXPECT_EQ(*static_cast<void**>(same.find("get_function")),
              reinterpret_cast<void*>(trelic::mods::runtime_links(0).get_function));
    // The write goes into the library's own section table, which is why it can be read back
    // through the second opening.
    handle.set_section_address(1, 0x1234);
    EXPECT_EQ(static_cast<int32_t*>(same.find("section_addresses"))[1], 0x1234);

    trelic_context ctx{};
    ctx.r4 = 0x7FFFFFFF;
    ctx.r5 = 1;
    // function_at returns a variant. std::get throws if it holds something other than a plain
    // function pointer, so this line also checks the kind of entry.
    std::get<trelic_func_t*>(handle.function_at(0))(nullptr, &ctx);
    // 0x7FFFFFFF + 1 wraps to 0x80000000 in 32 bits, and the register holds that word
    // sign-extended to 64 bits.
    EXPECT_EQ(ctx.r2, 0xFFFFFFFF80000000ULL);

    // An import bound, and the base-game call that the context's one qualifying relocation
    // names; relocations of another type, without the reference flag or into the import and
    // event pseudo-sections are skipped.
    register_game_function();
    TrelicGen::Context with_relocs = native_context();
    // A reference into with_relocs, so the failing relocation pushed near the end of the test is
    // seen by the second resolve. It stays valid because the section list itself does not grow.
    auto& relocs = with_relocs.sections[0].relocs;
    // The first four entries each miss one condition: type 5 instead of 4, no reference flag, the
    // import section, the event section. The first names the same game function as the last, so
    // its type alone sets it apart.
    relocs.push_back({0x80100000, game_function_address, 0, 0xFFFE, 5, true});
    relocs.push_back({0x80100004, 0x100, 0, 0, 4, false});
    relocs.push_back({0x80100008, 0, 0, TrelicGen::section_index_import, 4, true});
    relocs.push_back({0x8010000C, 0, 0, TrelicGen::section_index_event, 4, true});
    relocs.push_back({0x80100010, game_function_address, 0, 0xFFFE, 4, true});
    // Function 1 calls both the game function and import 0, so resolving and binding must both be
    // done before it runs.
    ASSERT_EQ(handle.resolve_reference_symbols(with_relocs, detail), CodeModLoadError::Good);
    handle.bind_import(0, &counting_import);
    import_calls = game_calls = 0;
    std::get<trelic_func_t*>(handle.function_at(1))(nullptr, &ctx);
    EXPECT_EQ(import_calls, 1);
    EXPECT_EQ(game_calls, 1);
    EXPECT_EQ(ctx.r6, 0x600Du);

    // A call into the game that the runtime does not know.
    relocs.push_back({0x80100014, 0x1234, 0, 31, 4, true});
    EXPECT_EQ(handle.resolve_reference_symbols(with_relocs, detail), CodeModLoadError::ReferenceSymbolNotFound);
    EXPECT_EQ(detail, "section: 1f func offset: 0x1234");
}

TEST(NativeCodeHandle, MissingExportsLeaveTheHandleUnusable) {
    // Only "do_break" missing: every function is found, the variables stay as they were.
    {
        const TrelicGen::Context context = native_context();
        DynamicLibraryCodeHandle handle(fixture("no_do_break"), context, test_links(40));
        EXPECT_FALSE(handle.is_usable());
        // A non-null entry shows that the function lookup was completed even though the handle
        // ended up unusable.
        EXPECT_NE(std::get<trelic_func_t*>(handle.function_at(1)), nullptr);
        // The handle is still open at this point, so this sees the module the handle worked on
        // rather than a freshly loaded one.
        NativeLibrary same(fixture("no_do_break"));
        // 0xDEAD is the value the library itself starts with. Had the handle linked its variables
        // before giving up, 40 would be here.
        EXPECT_EQ(*static_cast<uint32_t*>(same.find("base_event_index")), 0xDEADu);
        EXPECT_EQ(*static_cast<void**>(same.find("get_function")), nullptr);
    }
    // A first function the library lacks: nothing more is looked up.
    {
        ContextBuilder builder;
        builder.add_section(0x80100000, 0x100);
        builder.add_function("not_in_the_library", 0, 0x80100000, {jr(reg::ra), nop});
        DynamicLibraryCodeHandle handle(fixture("complete"), builder.context, test_links(40));
        EXPECT_FALSE(handle.is_usable());
    }
    // A library that does not load.
    {
        const TrelicGen::Context context = native_context();
        DynamicLibraryCodeHandle handle(fixture("absent"), context, test_links(40));
        EXPECT_FALSE(handle.is_usable());
    }
    // The unnamed function at index 12 is looked up as "mod_func_12".
    ContextBuilder builder;
    builder.add_section(0x80100000, 0x100);
    // Indices 0 to 12, eight bytes apart: the last function starts at 0x80100060 and ends at
    // 0x80100068, inside the 0x100 byte section.
    for (uint32_t i = 0; i < 13; ++i) {
        builder.add_function(i == 12 ? "" : "f" + std::to_string(i), 0, 0x80100000 + 8 * i, {jr(reg::ra), nop});
    }
    // A two-digit index shows that the number is written in decimal; in hexadecimal the name would
    // end in "c". The name is worked out from the context alone, with no library opened.
    EXPECT_EQ(DynamicLibraryCodeHandle::function_export_name(builder.context, 12), "mod_func_12");
}

TEST(NativeCodeHandle, TheApiVersionIsChecked) {
    // The detail column shows that the text is written for an unsupported version only; a missing
    // version leaves it alone.
    const struct {
        const char* variant;
        int32_t version;
        CodeModLoadError error;
        const char* detail;
    } cases[] = {
        {"complete", 1, CodeModLoadError::Good, "unchanged"},
        {"no_version", -1, CodeModLoadError::NoApiVersion, "unchanged"},
        {"version_2", 2, CodeModLoadError::UnsupportedApiVersion, "2"},
    };
    for (const auto& item : cases) {
        NativeLibrary library(fixture(item.variant));
        ASSERT_TRUE(library.loaded()) << item.variant;
        // A library without the version export still loads and reports -1, which check_api_version
        // turns into NoApiVersion.
        EXPECT_EQ(library.api_version, item.version) << item.variant;
        std::string detail = "unchanged";
        EXPECT_EQ(trelic::mods::check_api_version(library.api_version, detail), item.error) << item.variant;
        EXPECT_EQ(detail, item.detail) << item.variant;
    }
    std::string detail;
    // Just -1 means "no version". Any other negative number counts as unsupported and is printed
    // as unsigned 32-bit: 4294967296 - 5 = 4294967291.
    EXPECT_EQ(trelic::mods::check_api_version(-5, detail), CodeModLoadError::UnsupportedApiVersion);
    EXPECT_EQ(detail, "4294967291");
    EXPECT_EQ(trelic::mods::error_to_string(CodeModLoadError::NoApiVersion), "Mod DLL does not specify an API version");
}

// ---- Live translation -------------------------------------------------------------------

constexpr uint32_t mod_base = 0x80200000;
// Global event indices in the order they were triggered; cleared by the test before the run.
std::vector<uint32_t> triggered;
// Takes the place of the runtime's trigger function, so a test can see the index that translated
// code passes without filling the event table.
void record_event(uint8_t*, trelic_context*, uint32_t index) {
    triggered.push_back(index);
}

// mod_main: two calls of import 0, one base-game call, event 1, then r2 = r4 + r5.
TrelicGen::Context live_context(bool with_syscall_function) {
    ContextBuilder builder;
    builder.add_section(mod_base, 0x200);
    // Each jal is followed by a nop for its delay slot, which puts the calls at offsets 0x00,
    // 0x08, 0x10 and 0x18. The relocations below use exactly these offsets, and their targets
    // replace the zero in jal(0); moving an instruction means moving its relocation too.
    builder.add_function(
        "mod_main", 0, mod_base,
        {jal(0), nop, jal(0), nop, jal(0), nop, jal(0), nop, addu(reg::v0, reg::a0, reg::a1), jr(reg::ra), nop});
    // Nothing calls this one; it is there so that a test can check that it still gets an entry.
    // The addiu sits in the delay slot and so runs before the return takes effect.
    builder.add_function("mod_spare", 0, mod_base + 0x40, {jr(reg::ra), addiu(reg::v0, reg::zero, 9)});
    // Optional because a single system call without a handler makes the whole translation fail,
    // not just this function.
    if (with_syscall_function) {
        builder.add_function("mod_syscall", 0, mod_base + 0x80, {syscall_word, jr(reg::ra), nop});
    }
    TrelicGen::Context context = std::move(builder.context);
    context.import_symbols.push_back({{"helper", TrelicGen::section_index_import, 0, true}, 0});
    // As the loader leaves it: no reference-symbol table; the game function is named by its
    // relocation's section and offset alone.
    context.add_event_symbol("first");
    context.add_event_symbol("second");
    auto& relocs = context.sections[0].relocs;
    relocs.push_back({mod_base + 0x00, 0, 0, TrelicGen::section_index_import, 4, true});
    relocs.push_back({mod_base + 0x08, 0, 0, TrelicGen::section_index_import, 4, true});
    relocs.push_back({mod_base + 0x10, game_function_address, 0, 0xFFFE, 4, true});
    relocs.push_back({mod_base + 0x18, 0, 1, TrelicGen::section_index_event, 4, true});
    return context;
}

TEST(LiveCodeHandle, TranslatedCodeCallsItsImportsTheGameAndItsEvents) {
    register_game_function();
    const TrelicGen::Context context = live_context(false);
    trelic::mods::RuntimeLinks links = test_links(40);
    // Replaced before the handle is built, since the links are handed over in its constructor.
    links.trelic_trigger_event = &record_event;
    LiveTranslatorCodeHandle handle(context, links, {}, {}, {}, false);
    ASSERT_TRUE(handle.is_usable());
    EXPECT_EQ(handle.api_version(), 1);
    EXPECT_EQ(handle.first_event_index(), 40u);
    EXPECT_EQ(handle.output().reference_call_count(), 1u);
    // The key packs the target offset into the high 32 bits and the section into the low ones,
    // here 0x8F0C0DE00000FFFE.
    EXPECT_EQ(handle.output().reference_call_key(0), (uint64_t{game_function_address} << 32) | 0xFFFE);
    // One record per call site, so the two calls of import 0 count separately. The single
    // bind_import below has to serve both.
    EXPECT_EQ(handle.output().import_calls.count(0), 2u);
    EXPECT_NE(std::get<trelic_func_t*>(handle.function_at(1)), nullptr) << "uncalled functions get entries too";

    std::string detail;
    ASSERT_EQ(handle.resolve_reference_symbols(context, detail), CodeModLoadError::Good);
    handle.bind_import(0, &counting_import);
    // The table holds signed 32-bit values, so an address from 0x80000000 up is stored as a
    // negative number.
    handle.set_section_address(0, static_cast<int32_t>(mod_base));
    EXPECT_EQ(handle.section_address_table()[0], static_cast<int32_t>(mod_base));

    trelic_context ctx{};
    ctx.r4 = 3;
    ctx.r5 = 4;
    import_calls = game_calls = 0;
    triggered.clear();
    std::get<trelic_func_t*>(handle.function_at(0))(nullptr, &ctx);
    EXPECT_EQ(import_calls, 2);
    EXPECT_EQ(ctx.r3, 2u);
    EXPECT_EQ(game_calls, 1);
    // The mod's events start at 40 and the code triggers its event 1, so the runtime is given 40 +
    // 1 = 41.
    EXPECT_EQ(triggered, std::vector<uint32_t>{41});
    // 3 + 4, added after all four calls, so the arguments in r4 and r5 must have survived them.
    EXPECT_EQ(ctx.r2, 7u);
}

TEST(LiveCodeHandle, ASyscallWithoutAHandlerRefusesTheTranslation) {
    const TrelicGen::Context context = live_context(true);
    // No function calls "mod_syscall", yet its presence is enough to refuse the output as a whole.
    LiveTranslatorCodeHandle handle(context, test_links(0), {}, {}, {}, false);
    EXPECT_FALSE(handle.is_usable());
    EXPECT_FALSE(handle.output().good);
}

std::vector<std::string> hook_trace;
// Notes r4 before overwriting it. The 1000 must not reach the hooked function, which would
// otherwise return 2000 instead of 42.
void entry_callback(uint8_t*, trelic_context* ctx) {
    hook_trace.push_back("entry r4=" + std::to_string(ctx->r4));
    ctx->r4 = 1000;
}
void return_callback(uint8_t* rdram, trelic_context* ctx) {
    // The export puts the hooked function's return value into r2 of this context, so the trace
    // line has to come after the call. It is found by name, which needs
    // register_hook_return_exports to have run.
    trelic::overlays::get_base_export("trelichook_get_return_s32")(rdram, ctx);
    hook_trace.push_back("return r2=" + std::to_string(ctx->r2));
}

TEST(LiveCodeHandle, HookedFunctionsRunTheirSlotsAtEntryAndBeforeReturning) {
    trelic::register_hook_return_exports();
    ContextBuilder builder;
    builder.add_section(mod_base, 0x100);
    // The sum is computed in the delay slot of the return, so a return hook sees 42 only if it
    // runs after that instruction.
    builder.add_function("hooked", 0, mod_base, {jr(reg::ra), addu(reg::v0, reg::a0, reg::a0)});
    // Hook slots are global state shared by all tests in the process, so they are cleared before
    // use and again at the end.
    trelic::mods::clear_hook_slots();
    trelic::mods::resize_hook_slots(2);
    trelic::mods::add_hook_callback(0, 0, &entry_callback);
    trelic::mods::add_hook_callback(1, 0, &return_callback);
    // Marks slot 1 as a return slot; slot 0 stays an entry slot. This has to agree with the maps
    // given to the handle below.
    trelic::mods::set_hook_slot_at_return(1, true);
    // The first map is for entry hooks and the second for return hooks, each pairing a function
    // index with a slot: function 0 runs slot 0 on entry and slot 1 before it returns.
    LiveTranslatorCodeHandle handle(builder.context, test_links(0), {{0, 0}}, {{0, 1}}, {}, false);
    ASSERT_TRUE(handle.is_usable());
    hook_trace.clear();
    trelic_context ctx{};
    ctx.r4 = 21;
    std::get<trelic_func_t*>(handle.function_at(0))(nullptr, &ctx);
    const std::vector<std::string> expected = {"entry r4=21", "return r2=42"};
    EXPECT_EQ(hook_trace, expected);
    EXPECT_EQ(ctx.r2, 42u);
    trelic::mods::clear_hook_slots();
}

// Mod "a" (events from 4) triggers its event 1; mod "b"'s translated callback for it stores a0
// in memory. The trigger's registers come back unchanged.
TEST(LiveCodeHandle, AnEventOfOneModRunsTheCallbackOfAnother) {
    // The callback stores to memory, so this test needs real emulated RAM where the others pass a
    // null pointer.
    test::EmulatedRam ram;
    ContextBuilder a_builder;
    a_builder.add_section(mod_base, 0x100);
    a_builder.add_function("a_main", 0, mod_base, {jal(0), nop, jr(reg::ra), nop});
    TrelicGen::Context a = std::move(a_builder.context);
    a.add_event_symbol("started");
    a.add_event_symbol("finished");
    a.sections[0].relocs.push_back({mod_base, 0, 1, TrelicGen::section_index_event, 4, true});
    ContextBuilder b_builder;
    b_builder.add_section(mod_base + 0x1000, 0x100);
    // Writes a0 to 0x80300000, and on the way changes t0 (r8) and, in the delay slot, a0 (r4).
    // Those are the two registers checked after the trigger.
    b_builder.add_function("b_on_finished", 0, mod_base + 0x1000,
                           {lui(reg::t0, 0x8030), sw(reg::a0, 0, reg::t0), jr(reg::ra), addiu(reg::a0, reg::zero, 0)});

    // Mod "a" has two events and starts at 4, so it owns 4 and 5, and mod "b" starts at 6.
    LiveTranslatorCodeHandle mod_a(a, test_links(4), {}, {}, {}, false);
    LiveTranslatorCodeHandle mod_b(b_builder.context, test_links(6), {}, {}, {}, false);
    ASSERT_TRUE(mod_a.is_usable());
    ASSERT_TRUE(mod_b.is_usable());
    trelic::mods::clear_event_table();
    // Six entries cover indices 0 to 5, just enough for the event used, 4 + 1 = 5. The table must
    // have its size before a callback is added.
    trelic::mods::resize_event_table(6);
    trelic::mods::add_event_callback(mod_a.first_event_index() + 1, 1, mod_b.function_at(0));

    trelic_context ctx{};
    ctx.r4 = 0x1234;
    ctx.r8 = 0x77;
    std::get<trelic_func_t*>(mod_a.function_at(0))(ram.rdram(), &ctx);
    EXPECT_EQ(ram.read_u32(0x80300000), 0x1234u);
    EXPECT_EQ(ctx.r4, 0x1234u);
    EXPECT_EQ(ctx.r8, 0x77u);
    // The table is global and still refers to a function of mod_b, whose handle ends with this
    // test, so the entry is dropped here.
    trelic::mods::clear_event_table();
}

// ---- A mod's exports, events and native libraries ---------------------------------------

trelic::mods::ModHandle make_mod() {
    trelic::mods::ModManifest manifest;
    manifest.mod_id = "example";
    // The tests name libraries without a directory; this path is what leads the mod to the
    // fixtures.
    manifest.mod_root_path = std::filesystem::path(MOD_NATIVE_FIXTURE_DIR) / "example.tlm";
    return trelic::mods::ModHandle(std::move(manifest), {}, {}, {}, {}, false);
}

TEST(ModExports, NativeLibrariesLendTheirFunctionsByName) {
    // A library name works with or without the suffix. A missing export reports the name as given
    // plus the function, load and version failures report the name with its suffix, and a
    // duplicate reports just the function name.
    const struct {
        std::vector<trelic::mods::NativeLibraryEntry> libraries;
        CodeModLoadError error;
        std::string detail;
    } cases[] = {
        {{{"mod_native_complete", {"lib_a", "lib_b"}}}, CodeModLoadError::Good, ""},
        {{{std::string("mod_native_complete") + trelic::mods::native_library_suffix, {"lib_b"}}},
         CodeModLoadError::Good,
         ""},
        {{{"mod_native_complete", {"lib_a", "lib_c"}}},
         CodeModLoadError::NativeExportNotFound,
         "mod_native_complete:lib_c"},
        {{{"mod_native_absent", {"lib_a"}}},
         CodeModLoadError::FailedToLoadNativeLibrary,
         std::string("mod_native_absent") + trelic::mods::native_library_suffix},
        {{{"mod_native_no_version", {"lib_a"}}},
         CodeModLoadError::NoApiVersion,
         std::string("mod_native_no_version") + trelic::mods::native_library_suffix},
        {{{"mod_native_version_2", {"lib_a"}}},
         CodeModLoadError::UnsupportedApiVersion,
         std::string("mod_native_version_2") + trelic::mods::native_library_suffix + ":2"},
        {{{"mod_native_complete", {"lib_a"}}, {"mod_native_no_do_break", {"lib_a"}}},
         CodeModLoadError::DuplicateExports,
         "lib_a"},
        {{{"mod_native_complete", {"lib_a"}}, {"mod_native_no_do_break", {"lib_b"}}}, CodeModLoadError::Good, ""},
    };
    for (const auto& item : cases) {
        trelic::mods::ModHandle mod = make_mod();
        CodeModLoadError error = CodeModLoadError::Good;
        std::string detail;
        for (const auto& library : item.libraries) {
            error = mod.open_native_library(library, detail);
            // Stops at the first failure, because a later library that opens would overwrite the
            // error with Good.
            if (error != CodeModLoadError::Good) {
                break;
            }
        }
        EXPECT_EQ(error, item.error) << item.libraries.front().name;
        EXPECT_EQ(detail, item.detail) << item.libraries.front().name;
        if (item.error == CodeModLoadError::Good) {
            for (const auto& library : item.libraries) {
                for (const std::string& name : library.functions) {
                    const auto found = mod.find_export_function(name);
                    ASSERT_TRUE(found.has_value()) << name;
                    trelic_context ctx{};
                    std::get<trelic_func_t*> (*found)(nullptr, &ctx);
                    // The two functions return different values, 0xA and 0xB, so a name that led
                    // to the wrong function would show.
                    EXPECT_EQ(ctx.r2, name == "lib_a" ? 0xAu : 0xBu);
                }
            }
        }
    }
}

TEST(ModExports, TranslatedExportsComeFirstAndEventsAreGlobal) {
    trelic::mods::ModHandle mod = make_mod();
    mod.translator_context = native_context();
    // Gives the mod's own function the same name as one in the native library, to see which of
    // them wins.
    mod.translator_context.functions[1].name = "lib_a";
    // Exports are indices into the function list, so both "mod_add" and the renamed function are
    // exported.
    mod.translator_context.exports = {0, 1};
    mod.translator_context.add_event_symbol("ready");
    mod.translator_context.add_event_symbol("done");
    mod.translator_context.add_event_symbol("third");
    // A repeated name still takes a number of its own: the count is 4, while a search for "done"
    // finds the first, 40 + 1 = 41.
    mod.translator_context.add_event_symbol("done");
    mod.index_exports();
    mod.index_events();
    EXPECT_EQ(mod.export_count(), 2u);
    EXPECT_EQ(mod.event_count(), 4u);
    // The empty maps and list are written with their types because make_unique cannot deduce an
    // argument from bare braces.
    mod.code_handle = std::make_unique<LiveTranslatorCodeHandle>(
        mod.translator_context, test_links(40), LiveTranslatorCodeHandle::HookMap{},
        LiveTranslatorCodeHandle::HookMap{}, std::vector<size_t>{}, false);
    ASSERT_TRUE(mod.code_handle->is_usable());
    std::string detail;
    // The clash with the mod's own "lib_a" is not an error; DuplicateExports is reported between
    // native libraries.
    ASSERT_EQ(mod.open_native_library({"mod_native_complete", {"lib_a"}}, detail), CodeModLoadError::Good);

    const auto translated = mod.find_export_function("lib_a");
    ASSERT_TRUE(translated.has_value());
    EXPECT_EQ(std::get<trelic_func_t*>(*translated), std::get<trelic_func_t*>(mod.code_handle->function_at(1)));
    // The library does contain "lib_b", but the entry opened above did not list it, so it cannot
    // be found.
    EXPECT_FALSE(mod.find_export_function("lib_b").has_value());
    EXPECT_EQ(mod.find_event_index("third"), 42u);
    EXPECT_EQ(mod.find_event_index("done"), 41u);
    EXPECT_FALSE(mod.find_event_index("never").has_value());
}

} // namespace
} // namespace mod_code_handles_test
