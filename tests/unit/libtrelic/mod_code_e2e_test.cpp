// Mod code in a game end to end: mods built from MIPS assembly by the cross toolchain,
// loaded into a game section of two functions whose MIPS code is the code image: a
// replaced function, entry and return hooks on a game function translated again, an event
// of one mod with a callback in another, an import between them, a call into a game
// function, a mod's native library, a call into an absent optional dependency, the conflict
// errors, and the undo of every patched byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "missing_tool.h"
#include "mod_builder.h"
#include "temp_folder.h"
#include "trelic/function_lookup.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_code.h"
#include "trelic/mods/mod_context.h"
#include "trelic/overlays.h"
#include "trelicgen/mod_symbols.h"

namespace mod_code_e2e_test {

// The game's two functions as the program built them.
TRELIC_FUNC void mod_e2e_game_twice(uint8_t* rdram, trelic_context* ctx) {
    // Computed in 32 bits and then sign-extended, as a MIPS register holds a word: 0x40000000
    // doubles to 0x80000000 and is kept as 0xFFFFFFFF80000000.
    ctx->r2 = trelic::sign_extend_word(static_cast<uint32_t>(ctx->r4) * 2);
}
TRELIC_FUNC void mod_e2e_game_plus_three(uint8_t* rdram, trelic_context* ctx) {
    ctx->r2 = trelic::sign_extend_word(static_cast<uint32_t>(ctx->r4) + 3);
}

namespace {

using test::ModSource;
using trelic::mods::ModLoadError;

// The section's place in the ROM and in guest memory. Mods name a game function by the section's
// ROM address together with the function's own address.
constexpr uint32_t game_rom = 0x1000, game_ram = 0x80100000;
constexpr uint32_t twice_vram = game_ram, plus_three_vram = game_ram + 0x10;
// The assembly below builds this address itself with lui 0x8020, so the two must change together.
// Offset 0 takes beta_seen, 4 the entry hook's argument, 8 the return hook's result, 12 gamma's
// result and 16 that of nat_times.
constexpr uint32_t marks = 0x80200000; // where the mods leave what they saw

// Their MIPS code in the code image: addu v0,a0,a0; jr ra; nop; nop and jr ra;
// addiu v0,a0,3; nop; nop.
const std::vector<uint8_t> game_code = {0x00, 0x84, 0x10, 0x21, 0x03, 0xE0, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0x03, 0xE0, 0x00, 0x08, 0x24, 0x82, 0x00, 0x03, 0, 0, 0, 0, 0, 0, 0, 0};

// The native functions with their offsets and sizes in the section. These must match game_code,
// since a hooked function is translated again from the bytes found there.
const trelic::overlays::SectionFunction game_functions[] = {{&mod_e2e_game_twice, 0x0, 0x10},
                                                            {&mod_e2e_game_plus_three, 0x10, 0x10}};

// alpha replaces the doubling function with a times-ten one, so the two are easy to tell apart:
// for 7 it adds 7 * 8 = 56 and 7 * 2 = 14 to get 70, with the addition in the jump's delay slot.
// alpha_fire saves $ra because its jal overwrites it, and returns zero.
ModSource alpha_source() {
    ModSource alpha;
    alpha.assembly = R"(
.text
.globl alpha_times_ten
.type alpha_times_ten, @function
alpha_times_ten:
    sll $v0, $a0, 3
    sll $t0, $a0, 1
    jr $ra
    addu $v0, $v0, $t0
.size alpha_times_ten, .-alpha_times_ten
.type alpha_add_hundred, @function
alpha_add_hundred:
    jr $ra
    addiu $v0, $a0, 100
.size alpha_add_hundred, .-alpha_add_hundred
.type alpha_fire, @function
alpha_fire:
    addiu $sp, $sp, -24
    sw $ra, 20($sp)
    jal alpha_ready
    nop
    move $v0, $zero
    lw $ra, 20($sp)
    jr $ra
    addiu $sp, $sp, 24
.size alpha_fire, .-alpha_fire
)";
    // The assembly calls alpha_ready but does not define it; being listed as an event is what
    // gives that call a meaning.
    alpha.events = {"alpha_ready"};
    alpha.exports = {"alpha_add_hundred", "alpha_fire"};
    // The mod's function, the section's ROM address, the address of the function to replace, and
    // the flags, where 0 means not forced.
    alpha.replacements = {{"alpha_times_ten", game_rom, twice_vram, 0}};
    return alpha;
}

// beta uses alpha in two ways, through an import and through a callback on its event, and hooks
// the game's second function. The callback leaves 0x1234 in beta's own data, and the return hook
// copies that word to marks, where a test can read it without knowing where beta was loaded.
ModSource beta_source() {
    ModSource beta;
    beta.assembly = R"(
.text
.type beta_call_import, @function
beta_call_import:
    addiu $sp, $sp, -24
    sw $ra, 20($sp)
    jal alpha_add_hundred
    nop
    lw $ra, 20($sp)
    jr $ra
    addiu $sp, $sp, 24
.size beta_call_import, .-beta_call_import
.type beta_on_ready, @function
beta_on_ready:
    lui $t0, %hi(beta_seen)
    li $t1, 0x1234
    jr $ra
    sw $t1, %lo(beta_seen)($t0)
.size beta_on_ready, .-beta_on_ready
.type beta_entry_hook, @function
beta_entry_hook:
    lui $t0, 0x8020
    jr $ra
    sw $a0, 4($t0)
.size beta_entry_hook, .-beta_entry_hook
.type beta_return_hook, @function
beta_return_hook:
    lui $t0, 0x8020
    lui $t1, %hi(beta_seen)
    lw $t1, %lo(beta_seen)($t1)
    sw $t1, 0($t0)
    jr $ra
    sw $v0, 8($t0)
.size beta_return_hook, .-beta_return_hook
.data
.globl beta_seen
beta_seen:
    .word 0
)";
    // The imported function's name, then the id of the mod it comes from.
    beta.imports = {{"alpha_add_hundred", "alpha"}};
    beta.exports = {"beta_call_import"};
    beta.callbacks = {{"beta_on_ready", "alpha", "alpha_ready"}};
    // The last value picks the kind of hook: 0 runs before the function, 1 when it returns.
    beta.hooks = {{"beta_entry_hook", game_rom, plus_three_vram, 0},
                  {"beta_return_hook", game_rom, plus_three_vram, 1}};
    return beta;
}

// A small game with a mods folder, guest memory and a mod context. The overlay tables and the ROM
// contents it sets up are shared by the whole process, so a second ModGame replaces the setup of
// one that is still alive. The order for a test is to construct it, add the mods, load, and then
// call functions.
class ModGame {
public:
    // The game's mods go into `shared` when given (the program's own context), else into one of
    // the game's own.
    explicit ModGame(trelic::mods::ModContext* shared = nullptr) : context_(shared ? *shared : own_context_) {
        sections_[0] = {game_rom, game_ram, 0x20, game_functions, 2, nullptr, 0, 0};
        // Clears the runtime's patches first, so that none from an earlier test are still
        // registered. A test that wants some registers them after constructing the game.
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays({sections_, 1, 1}, {nullptr, 0});
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(game_rom, game_ram, 0x20);
        // The code occupies 0x1000 to 0x101F of an otherwise zeroed ROM of 0x2000 bytes, at the
        // ROM address given for the section.
        std::vector<uint8_t> rom(0x2000, 0);
        std::copy(game_code.begin(), game_code.end(), rom.begin() + game_rom);
        trelic::set_rom_contents(std::move(rom));
        // The same id stands in the manifests that add() writes, which is how these mods belong to
        // this game.
        context_.register_mod_game_id("qev");
        game_.mod_game_id = "qev";
        game_.display_name = "Test";
        // Taken before any mod is loaded, so these are the unpatched entries to compare with and
        // to restore later.
        twice_bytes_ = trelic::mods::read_entry_bytes(&mod_e2e_game_twice);
        plus_three_bytes_ = trelic::mods::read_entry_bytes(&mod_e2e_game_plus_three);
    }
    ~ModGame() {
        // The mod code goes first, while the sections and the ROM contents it was loaded against
        // are still in place.
        context_.unload_mod_code();
        // Regenerated functions keep their jumps by design; this process goes on without them.
        trelic::mods::restore_entry_bytes(&mod_e2e_game_plus_three, plus_three_bytes_);
        trelic::set_rom_contents({});
        // sections_ was registered by pointer and ends with this object, so the tables are emptied
        // before it goes.
        trelic::overlays::register_overlays({nullptr, 0, 0}, {nullptr, 0});
        trelic::overlays::init_overlays();
    }

    // Builds the mod outside the scanned "mods" folder and writes its manifest, code and symbols
    // into a folder named after the id. manifest_extra is appended behind the last field, so it
    // has to begin with a comma, as in `, "dependencies": ["alpha"]`.
    void add(const std::string& id, const ModSource& source, const std::string& manifest_extra = "") {
        const std::filesystem::path mod = folder_.path() / "mods" / id;
        const test::BuiltMod built = test::build_mod(source, folder_.path() / "build" / id);
        std::filesystem::create_directories(mod);
        std::ofstream(mod / "mod.json") << R"({"game_id": "qev", "id": ")" << id << R"(", "display_name": "Mod )" << id
                                        << R"(", "version": "1.0.0", "authors": [],
            "minimum_trelic_version": "0.0.0")"
                                        << manifest_extra << "}";
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // load() scans the folder.
        std::ofstream(mod / "mod_binary.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(built.binary.data()),
                   static_cast<std::streamsize>(built.binary.size()));
        std::ofstream(mod / "mod_syms.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(built.syms.data()), static_cast<std::streamsize>(built.syms.size()));
    }

    // Scans, enables and loads, in that order, since enabling needs the ids that the scan found.
    // Standard output is captured to keep the test log quiet, and an empty result means that the
    // load succeeded.
    std::vector<trelic::mods::ModLoadErrorDetails> load() {
        testing::internal::CaptureStdout();
        context_.scan_mod_folder(folder_.path() / "mods");
        for (size_t i = 0; i < context_.get_num_opened_mods(); ++i) {
            context_.enable_mod(context_.get_mod_id_by_index(i), true, false);
        }
        auto errors = context_.load_mods(game_, "", ram_.rdram(), 0x81000000, used_);
        testing::internal::GetCapturedStdout();
        return errors;
    }

    // Calls a function as translated code does: the argument goes in r4, the result comes back in
    // r2. r29 needs a real stack, because several of the mod functions store $ra there. The result
    // is signed, so it compares directly with plain numbers.
    int64_t call(trelic_func_t* function, int64_t argument) {
        trelic_context ctx{};
        ctx.r4 = argument;
        ctx.r29 = trelic::sign_extend_word(test::default_stack_top);
        function(ram_.rdram(), &ctx);
        return static_cast<int64_t>(ctx.r2);
    }

    // The guest address the mod's function was loaded at.
    uint32_t address_of(const std::string& mod_id, const std::string& function) {
        for (size_t i = 0; i < context_.get_num_opened_mods(); ++i) {
            trelic::mods::ModHandle& mod = context_.get_opened_mod(i);
            if (mod.manifest.mod_id != mod_id) {
                continue;
            }
            for (const TrelicGen::Function& f : mod.translator_context.functions) {
                if (f.name == function) {
                    const TrelicGen::Section& section = mod.translator_context.sections[f.section_index];
                    return f.vram - section.ram_addr + mod.section_addresses[f.section_index];
                }
            }
        }
        ADD_FAILURE() << mod_id << " has no function " << function;
        return 0;
    }

    trelic::mods::ModContext& context() { return context_; }
    trelic::GameEntry& game() { return game_; }
    std::filesystem::path mods_folder() const { return folder_.path() / "mods"; }
    // For a child process that ends through std::exit, where the destructor of folder_ does not
    // run.
    void remove_files() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_.path(), ignored);
    }
    test::EmulatedRam& ram() { return ram_; }
    const std::array<uint8_t, 16>& twice_bytes() const { return twice_bytes_; }

private:
    test::TempFolder folder_{"mod-e2e-"};
    trelic::overlays::CodeSection sections_[1];
    // Stays idle when a shared context is given; context_ then refers to that one.
    trelic::mods::ModContext own_context_;
    trelic::mods::ModContext& context_;
    trelic::GameEntry game_;
    test::EmulatedRam ram_;
    uint32_t used_ = 0;
    // The first 16 bytes of the two native functions as they were before any mod, compared or
    // written back after a load.
    std::array<uint8_t, 16> twice_bytes_{};
    std::array<uint8_t, 16> plus_three_bytes_{};
};

// Looks in /usr/bin only, so a toolchain elsewhere on PATH counts as absent. The callers hand the
// decision between skipping and failing to the macro.
bool have_toolchain() {
    return std::filesystem::exists("/usr/bin/mips-linux-gnu-as") &&
           std::filesystem::exists("/usr/bin/mips-linux-gnu-ld");
}

TEST(ModCodeEndToEnd, TwoModsReplaceHookTriggerAndImportThenUnloadRestores) {
    if (!have_toolchain())
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    ModGame game;
    game.add("alpha", alpha_source());
    // beta declares the dependency because both its import and its callback name alpha.
    game.add("beta", beta_source(), R"(, "dependencies": ["alpha"])");
    const auto errors = game.load();
    for (const auto& error : errors) {
        ADD_FAILURE() << error.mod_id << ": " << trelic::mods::error_to_string(error.error) << " " << error.detail;
    }
    ASSERT_TRUE(errors.empty());

    // The call goes through the native function pointer without any lookup, so 70 shows that the
    // function's own entry was patched. The next line takes the other way in, by guest address.
    EXPECT_EQ(game.call(&mod_e2e_game_twice, 7), 70) << "the game function lands in the mod's replacement";
    // Guest addresses from 0x80000000 up are passed as negative 32-bit numbers, hence the cast.
    EXPECT_EQ(game.call(get_function(static_cast<int32_t>(twice_vram)), 3), 30) << "and so does a guest call";

    // Cleared first, so that the 5 read below can only have come from this call's entry hook.
    game.ram().write_u32(marks + 4, 0);
    EXPECT_EQ(game.call(&mod_e2e_game_plus_three, 5), 8) << "translated again from its MIPS code";
    EXPECT_EQ(game.ram().read_u32(marks + 4), 5u) << "the entry hook saw the argument";
    EXPECT_EQ(game.ram().read_u32(marks + 8), 8u) << "the return hook saw the result";

    EXPECT_EQ(game.call(get_function(static_cast<int32_t>(game.address_of("beta", "beta_call_import"))), 1), 101)
        << "beta's import of alpha's export";
    // The zero comes from alpha_fire itself; that the event arrived is seen only after the next
    // call.
    EXPECT_EQ(game.call(get_function(static_cast<int32_t>(game.address_of("alpha", "alpha_fire"))), 0), 0)
        << "alpha triggers its event";
    // Called again for its return hook, which copies beta_seen to marks. The earlier call ran
    // before the event and copied the initial zero.
    game.call(&mod_e2e_game_plus_three, 1);
    EXPECT_EQ(game.ram().read_u32(marks), 0x1234u) << "alpha's event ran beta's callback, which set beta's data";

    // Unloading has to give back the exact entry bytes, and the call after it doubles again: 7
    // gives 14 and no longer 70.
    game.context().unload_mod_code();
    EXPECT_EQ(trelic::mods::read_entry_bytes(&mod_e2e_game_twice), game.twice_bytes());
    EXPECT_EQ(game.call(&mod_e2e_game_twice, 7), 14);
}

// gamma_call_game: calls the game's doubling function by its address and leaves its result.
ModSource gamma_source() {
    // The addition sits in the delay slot of the jal, so it takes effect before the called
    // function starts: an argument of 6 arrives as 7.
    ModSource gamma;
    gamma.assembly = R"(
.text
.type gamma_call_game, @function
gamma_call_game:
    addiu $sp, $sp, -24
    sw $ra, 20($sp)
    jal game_twice
    addiu $a0, $a0, 1
    lui $t0, 0x8020
    sw $v0, 12($t0)
    lw $ra, 20($sp)
    jr $ra
    addiu $sp, $sp, 24
.size gamma_call_game, .-gamma_call_game
)";
    // Gives the symbol game_twice its meaning: the section's ROM address, the section's guest
    // address, and the function's address.
    gamma.game_functions = {{"game_twice", game_rom, game_ram, twice_vram}};
    gamma.exports = {"gamma_call_game"};
    return gamma;
}

TEST(ModCodeEndToEnd, AModsCallOfAGameFunctionReachesItAndItsReplacement) {
    if (!have_toolchain())
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    // The same caller runs with and without the mod that replaces its target, so a call bound past
    // the replacement would give 14 in both rounds.
    for (const bool with_alpha : {false, true}) {
        SCOPED_TRACE(with_alpha);
        ModGame game;
        if (with_alpha) {
            game.add("alpha", alpha_source());
        }
        game.add("gamma", gamma_source());
        const auto errors = game.load();
        for (const auto& error : errors) {
            ADD_FAILURE() << error.mod_id << ": " << trelic::mods::error_to_string(error.error) << " " << error.detail;
        }
        ASSERT_TRUE(errors.empty());
        game.ram().write_u32(marks + 12, 0);
        const int64_t result =
            game.call(get_function(static_cast<int32_t>(game.address_of("gamma", "gamma_call_game"))), 6);
        // The game doubles 6 + 1; alpha's replacement multiplies it by ten.
        EXPECT_EQ(result, with_alpha ? 70 : 14);
        EXPECT_EQ(game.ram().read_u32(marks + 12), with_alpha ? 70u : 14u);
    }
}

TEST(ModCodeEndToEnd, ACallIntoAnOptionalDependencyThatIsNotLoadedEndsTheProgramNamingIt) {
    if (!have_toolchain())
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    // The import stays and is what the call runs into. The hooks are dropped, as the test needs
    // none of them.
    ModSource caller = beta_source();
    caller.imports = {{"alpha_add_hundred", "alpha"}};
    caller.callbacks = {{"beta_on_ready", "alpha", "alpha_ready"}}; // silently not attached
    caller.hooks.clear();
    // The threadsafe style starts the test program anew for the child, which runs this test from
    // the top, so the lines above are executed there as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler reads the program's own mod context, so the mod is loaded there, in the
    // child that dies.
    EXPECT_EXIT(
        {
            ModGame game(&trelic::mods::mod_context());
            game.add("beta", caller, R"(, "optional_dependencies": ["alpha"])");
            std::vector<trelic::mods::ModLoadErrorDetails> errors;
            {
                std::lock_guard lock(trelic::mods::mod_context_mutex());
                errors = game.load();
            }
            // The child ends without unwinding: its mod files go now, the code is loaded.
            game.remove_files();
            if (!errors.empty()) {
                std::fprintf(stderr, "the load failed\n");
                // The handler is expected to end with status 1. A failed load ends with 2 and a
                // call that returns with 3, so neither can pass for the expected death.
                std::exit(2);
            }
            game.call(get_function(static_cast<int32_t>(game.address_of("beta", "beta_call_import"))), 1);
            std::exit(3);
        },
        ::testing::ExitedWithCode(1),
        "Fatal error in mod \"Mod beta\": Called function \"alpha_add_hundred\" in unmet optional dependency "
        "\"alpha\"\\.\n.*Function unmet_dependency_handler, at file lib/Ulmar/libtrelic/src/mods:[0-9]+\n");
}

TEST(ModCodeEndToEnd, AModsNativeLibraryLendsItsFunctionsToTheModsCode) {
    if (!have_toolchain())
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    // nat_times replaces the game's doubling function: the library's lib_b (0xB) plus the argument.
    ModSource native;
    // The argument is kept on the stack across the jal, since the called function may change $a0.
    // With 5 the result is 0xB + 5 = 16, which is also left at marks + 16.
    native.assembly = R"(
.text
.type nat_times, @function
nat_times:
    addiu $sp, $sp, -24
    sw $ra, 20($sp)
    sw $a0, 16($sp)
    jal lib_b
    nop
    lw $a0, 16($sp)
    addu $v0, $v0, $a0
    lui $t0, 0x8020
    sw $v0, 16($t0)
    lw $ra, 20($sp)
    jr $ra
    addiu $sp, $sp, 24
.size nat_times, .-nat_times
)";
    // The dot names the mod itself as the source, where the functions of its native libraries are
    // found.
    native.imports = {{"lib_b", "."}};
    native.replacements = {{"nat_times", game_rom, twice_vram, 0}};
    ModGame game;
    // The manifest lists the library by its name without the suffix, followed by the functions
    // taken from it.
    game.add("nat", native, R"(, "native_libraries": {"mod_native_complete": ["lib_a", "lib_b"]})");
    const std::string library = std::string("mod_native_complete") + trelic::mods::native_library_suffix;
    // The library lies in the mods folder beside the mod's own folder, and has to be there before
    // load().
    std::filesystem::copy_file(std::filesystem::path(MOD_NATIVE_FIXTURE_DIR) / library, game.mods_folder() / library);
    const auto errors = game.load();
    for (const auto& error : errors) {
        ADD_FAILURE() << error.mod_id << ": " << trelic::mods::error_to_string(error.error) << " " << error.detail;
    }
    ASSERT_TRUE(errors.empty());
    game.ram().write_u32(marks + 16, 0);
    EXPECT_EQ(game.call(&mod_e2e_game_twice, 5), 0xB + 5) << "the replacement called into the library";
    EXPECT_EQ(game.ram().read_u32(marks + 16), 0xBu + 5);
    // Unloaded here rather than left to the destructor, so that the restored bytes can be checked
    // and the second game below starts from an unpatched function.
    game.context().unload_mod_code();
    EXPECT_EQ(trelic::mods::read_entry_bytes(&mod_e2e_game_twice), game.twice_bytes());
    EXPECT_EQ(game.call(&mod_e2e_game_twice, 5), 10);

    // A library without the function the manifest takes from it fails the load and leaves no trace.
    ModGame missing;
    // lib_b, the one function the mod code calls, is still listed, so the failure comes from the
    // manifest's lib_z alone.
    missing.add("nat", native, R"(, "native_libraries": {"mod_native_complete": ["lib_b", "lib_z"]})");
    std::filesystem::copy_file(std::filesystem::path(MOD_NATIVE_FIXTURE_DIR) / library,
                               missing.mods_folder() / library);
    const auto missing_errors = missing.load();
    ASSERT_EQ(missing_errors.size(), 1u);
    EXPECT_EQ(missing_errors[0].mod_id, "nat");
    EXPECT_EQ(missing_errors[0].error, ModLoadError::FailedToLoadCode);
    EXPECT_EQ(missing_errors[0].detail,
              trelic::mods::error_to_string(trelic::mods::CodeModLoadError::NativeExportNotFound) +
                  ":mod_native_complete:lib_z");
    // 10 is the game's own doubling, so the replacement did not stay behind after the failed load.
    EXPECT_EQ(missing.call(&mod_e2e_game_twice, 5), 10);
    EXPECT_TRUE(missing.context().get_loaded_mod_ids().empty());
}

TEST(ModCodeEndToEnd, AGameThatMakesItsOwnCodeImageHasItsHookedFunctionsTranslatedFromIt) {
    if (!have_toolchain())
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    // Reduces beta to its two hooks, which can load without alpha.
    ModSource hooks = beta_source();
    hooks.imports.clear();
    hooks.callbacks.clear();
    hooks.exports.clear();
    // Cuts away the first two functions, and with them the .text line, which is put back next. The
    // data stays, because the return hook reads beta_seen.
    hooks.assembly = hooks.assembly.substr(hooks.assembly.find(".type beta_entry_hook"));
    hooks.assembly = ".text\n" + hooks.assembly;
    for (const bool with_image : {true, false}) {
        SCOPED_TRACE(with_image);
        ModGame game;
        // The loaded ROM holds no game code: only the game's own image has it.
        trelic::set_rom_contents(std::vector<uint8_t>(0x2000, 0));
        // Set in both rounds. Without a function to make the image, the game then cannot offer one
        // and the hooks have to be refused.
        game.game().code_image_required = true;
        if (with_image) {
            // Copies the ROM and puts the code where the section expects it, so a correct result
            // can only have been translated from this image.
            game.game().make_code_image = [](std::span<const uint8_t> rom) {
                std::vector<uint8_t> image(rom.begin(), rom.end());
                std::copy(game_code.begin(), game_code.end(), image.begin() + game_rom);
                return image;
            };
        }
        game.add("hooks", hooks);
        const auto errors = game.load();
        if (!with_image) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].detail,
                      trelic::mods::error_to_string(trelic::mods::CodeModLoadError::HooksUnavailable));
            continue;
        }
        // The message is evaluated only when the assertion fails, which means that errors has an
        // entry to read.
        ASSERT_TRUE(errors.empty()) << errors[0].detail;
        game.ram().write_u32(marks + 4, 0);
        EXPECT_EQ(game.call(&mod_e2e_game_plus_three, 5), 8) << "translated again from the game's own image";
        EXPECT_EQ(game.ram().read_u32(marks + 4), 5u);
        EXPECT_EQ(game.ram().read_u32(marks + 8), 8u);
    }
}

TEST(ModCodeEndToEnd, ConflictsAndAFailedLinkLeaveNoTrace) {
    if (!have_toolchain())
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    {
        ModGame game;
        game.add("alpha", alpha_source());
        // A copy of alpha that aims at the same game function under a function name of its own.
        // The events and exports are cleared because the new assembly has none of those symbols.
        ModSource second = alpha_source();
        second.events.clear();
        second.assembly = R"(
.text
.type other_times_ten, @function
other_times_ten:
    jr $ra
    move $v0, $zero
.size other_times_ten, .-other_times_ten
)";
        second.game_functions.clear();
        second.exports.clear();
        second.replacements = {{"other_times_ten", game_rom, twice_vram, 0}};
        game.add("other", second);
        const auto errors = game.load();
        ASSERT_EQ(errors.size(), 1u);
        // The second mod in the context's order gets the error and the first is named in it. The
        // ids are read from the context, so the test does not depend on the order in which the
        // folder is scanned.
        const std::string first = game.context().get_mod_id_by_index(0);
        EXPECT_EQ(errors[0].mod_id, game.context().get_mod_id_by_index(1));
        EXPECT_EQ(errors[0].error, ModLoadError::FailedToLoadCode);
        EXPECT_EQ(errors[0].detail,
                  trelic::mods::error_to_string(trelic::mods::CodeModLoadError::ModConflict) + ":" + first);
        // Neither mod stays: the first one's replacement is taken back as well when the second one
        // conflicts.
        EXPECT_EQ(trelic::mods::read_entry_bytes(&mod_e2e_game_twice), game.twice_bytes());
        EXPECT_TRUE(game.context().get_loaded_mod_ids().empty());
    }
    {
        ModGame game;
        game.add("alpha", alpha_source());
        ModSource missing = beta_source();
        missing.imports = {{"alpha_add_hundred", "*"}}; // the runtime exports no such function
        missing.callbacks.clear();
        missing.hooks.clear();
        game.add("missing", missing);
        const auto errors = game.load();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].mod_id, "missing");
        EXPECT_EQ(errors[0].detail, trelic::mods::error_to_string(trelic::mods::CodeModLoadError::ImportNotFound) +
                                        ":*:alpha_add_hundred");
        EXPECT_EQ(trelic::mods::read_entry_bytes(&mod_e2e_game_twice), game.twice_bytes())
            << "alpha's replacement, made before the failure, is undone";
        EXPECT_EQ(game.call(&mod_e2e_game_twice, 7), 14);
        // The list of patched game functions has to be empty again too, not just the bytes.
        EXPECT_TRUE(game.context().get_patched_base_functions().empty());
    }
    {
        ModGame game;
        ModSource nowhere = alpha_source();
        // Four bytes into the doubling function: inside the section, but not where a function
        // starts.
        nowhere.replacements = {{"alpha_times_ten", game_rom, twice_vram + 4, 0}};
        game.add("alpha", nowhere);
        const auto errors = game.load();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].detail,
                  trelic::mods::error_to_string(trelic::mods::CodeModLoadError::ReplacedFunctionNotFound) +
                      ":section: 0x1000 func: 0x80100004");
        ModGame hooked;
        ModSource hook_nowhere = beta_source();
        hook_nowhere.imports.clear();
        hook_nowhere.callbacks.clear();
        hook_nowhere.assembly = R"(
.text
.type h, @function
h:
    jr $ra
    nop
.size h, .-h
)";
        hook_nowhere.exports.clear();
        // Again an address inside the first function, this time for a hook.
        hook_nowhere.hooks = {{"h", game_rom, game_ram + 0x8, 0}};
        hooked.add("hooker", hook_nowhere);
        const auto hook_errors = hooked.load();
        ASSERT_EQ(hook_errors.size(), 1u);
        // Unlike the replacement error, this one is reported without a mod id; the section and
        // function addresses in the detail identify it.
        EXPECT_EQ(hook_errors[0].mod_id, "");
        EXPECT_EQ(hook_errors[0].detail,
                  trelic::mods::error_to_string(trelic::mods::CodeModLoadError::HookedFunctionNotFound) +
                      ":section: 0x1000 func: 0x80100008");
    }
}

TEST(ModCodeEndToEnd, AFunctionTheRuntimesPatchesSupplyIsReplacedOnlyWhenForced) {
    if (!have_toolchain())
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    // The runtime's own patch code stands for the game function that doubles.
    const trelic::overlays::SectionFunction patch_functions[] = {{&mod_e2e_game_twice, 0x0, 0x10}};
    const trelic::overlays::CodeSection patch_sections[] = {
        {0x5000, 0x8F000000, 0x10, patch_functions, 1, nullptr, 0, 0}};
    for (const uint32_t flags : {0u, 1u}) {
        SCOPED_TRACE(flags);
        ModGame game;
        // Must follow the construction of the game, which clears the patches, and precede the load
        // that looks at them. The first 0x10 bytes of game_code are the doubling function.
        trelic::overlays::register_patches(game_code.data(), 0x10, patch_sections, 1);
        ModSource forced = alpha_source();
        // With flag 0 the replacement is refused and the call still gives 14; with 1 it is forced
        // through and gives 70.
        forced.replacements[0].flags = flags;
        game.add("alpha", forced);
        const auto errors = game.load();
        if (flags == 0) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].detail,
                      trelic::mods::error_to_string(trelic::mods::CodeModLoadError::BasePatchedFunctionReplaced) +
                          ":section: 0x1000 func: 0x80100000");
            EXPECT_EQ(game.call(&mod_e2e_game_twice, 7), 14);
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(game.call(&mod_e2e_game_twice, 7), 70);
        }
        // The patch tables are local arrays of this test, so the registration is cleared before
        // they go out of scope.
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
    }
}

// Rewrites the mod's symbol file so that its hooks and replacements name the function one past
// its last, as a damaged file may.
void link_past_the_functions(const std::filesystem::path& mod) {
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<uint8_t> binary = read(mod / "mod_binary.bin");
    TrelicGen::Context context;
    ASSERT_EQ(TrelicGen::parse_mod_symbols(read(mod / "mod_syms.bin"), binary, {}, context),
              TrelicGen::SymbolFileResult::Ok);
    // Valid indexes run from 0 to size - 1, so the size is the first one that names nothing: for a
    // mod with one function, that is 1.
    const auto past = static_cast<uint32_t>(context.functions.size());
    for (TrelicGen::FunctionHook& hook : context.hooks) {
        hook.func_index = past;
    }
    for (TrelicGen::FunctionReplacement& replacement : context.replacements) {
        replacement.func_index = past;
    }
    // Lists the functions under their sections, by each one's section_index, before the context
    // goes to the writer.
    context.section_functions.resize(context.sections.size());
    for (size_t i = 0; i < context.functions.size(); ++i) {
        context.section_functions[context.functions[i].section_index].push_back(i);
    }
    const std::vector<uint8_t> syms = TrelicGen::write_mod_symbols(context);
    // An ASSERT here returns from this helper alone, and the old symbol file then stays in place.
    ASSERT_FALSE(syms.empty());
    std::ofstream(mod / "mod_syms.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(syms.data()), static_cast<std::streamsize>(syms.size()));
}

TEST(ModCodeEndToEnd, AHookOrReplacementNamingNoFunctionOfTheModIsRefused) {
    if (!have_toolchain())
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    // The smallest mod that builds, with one function returning zero. The two variants differ only
    // in using it as a hook or as a replacement.
    ModSource source;
    source.assembly = R"(
.text
.type h, @function
h:
    jr $ra
    move $v0, $zero
.size h, .-h
)";
    ModSource hook = source;
    hook.hooks = {{"h", game_rom, plus_three_vram, 0}};
    ModSource replacement = source;
    replacement.replacements = {{"h", game_rom, twice_vram, 0}};
    for (const auto& [what, mod] : {std::pair{"hook", hook}, std::pair{"replacement", replacement}}) {
        SCOPED_TRACE(what);
        ModGame game;
        game.add("bad", mod);
        // Works on the files that add() has just written, so it belongs between add() and load().
        link_past_the_functions(game.mods_folder() / "bad");
        const auto errors = game.load();
        EXPECT_EQ(errors.size(), 1u) << "no callback or entry jump to what lies past the mod's functions";
        // Skips the checks that need errors[0] but goes on to the other variant, which an ASSERT
        // would not do.
        if (errors.size() != 1u) {
            continue;
        }
        EXPECT_EQ(errors[0].mod_id, "bad");
        EXPECT_EQ(errors[0].detail, trelic::mods::error_to_string(trelic::mods::CodeModLoadError::FailedToParseSyms));
        EXPECT_EQ(trelic::mods::read_entry_bytes(&mod_e2e_game_twice), game.twice_bytes());
        // The hook's target still gives 5 + 3 = 8, so the refused mod changed neither of the
        // game's functions.
        EXPECT_EQ(game.call(&mod_e2e_game_plus_three, 5), 8);
        EXPECT_TRUE(game.context().get_loaded_mod_ids().empty());
    }
}

} // namespace
} // namespace mod_code_e2e_test
