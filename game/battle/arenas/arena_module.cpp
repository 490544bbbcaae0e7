// The arenas' module definitions and their routines, and the entry and shutdown steps the
// whole family shares. The order of the acquisitions shows in the engine's module counts
// and in which modules' entries see which words set, so it stays the game's: the battle
// module before the layout, whose spawn points go to it.
#include <cstdint>
#include <utility>

#include "game/battle/arenas/arena_module.h"
#include "game/battle/battle.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"
#include "qev/translated_function.h"

namespace game::battle::arena_01 {
// Defines the nine guest modules and routes their guest-callable entries and shutdowns into two
// shared routines. Each wrapper passes its own arena's Differences, and the entries also pass the
// arena's module, so the arenas' variations are data, not separate code paths. State lives in
// guest memory, in words of the main data's slot table: enter fills them, other modules call
// through them, and shut_down clears some of them for mp01 to mp04. Entry must come before
// shutdown, because shutdown releases references that entry took.
const kit::GuestModule module(kit::four_cc("mp01"), routines(), code_bytes, exports);
} // namespace game::battle::arena_01
namespace game::battle::arena_02 {
const kit::GuestModule module(kit::four_cc("mp02"), routines(), code_bytes, exports);
} // namespace game::battle::arena_02
namespace game::battle::arena_03 {
const kit::GuestModule module(kit::four_cc("mp03"), routines(), code_bytes, exports);
} // namespace game::battle::arena_03
namespace game::battle::arena_04 {
const kit::GuestModule module(kit::four_cc("mp04"), routines(), code_bytes, exports);
} // namespace game::battle::arena_04
namespace game::battle::arena_05 {
// The code size is smaller here because the shutdown is empty: the routine starts at 0xD4 and the
// track hook follows 8 bytes later at 0xDC, inside 0xE0. In mp01 the shutdown takes 0x50 bytes,
// from 0xD4 to 0x124, so that module needs 0x130.
const kit::GuestModule module(kit::four_cc("mp05"), routines(), code_bytes, exports);
} // namespace game::battle::arena_05
namespace game::battle::arena_06 {
// The longer entry, which also adds the environment object, pushes the shutdown to 0x11C. Because
// that shutdown is empty, the track hook lands at 0x124, the same offset as in mp01 to mp04, and
// the code size is 0x130 again.
const kit::GuestModule module(kit::four_cc("mp06"), routines(), code_bytes, exports);
} // namespace game::battle::arena_06
namespace game::battle::arena_07 {
const kit::GuestModule module(kit::four_cc("mp07"), routines(), code_bytes, exports);
} // namespace game::battle::arena_07
namespace game::battle::arena_08 {
const kit::GuestModule module(kit::four_cc("mp08"), routines(), code_bytes, exports);
} // namespace game::battle::arena_08
namespace game::battle::arena_09 {
const kit::GuestModule module(kit::four_cc("mp09"), routines(), code_bytes, exports);
} // namespace game::battle::arena_09

namespace game::battle::arena_module {

namespace {

namespace frame = tracks::track_module;
namespace battle_words = battle::slot_words;
namespace track_words = tracks::track_module::module_words;
namespace volt_slot = tracks::volume_tests::slot;
namespace envm_slot = world::environment_zones::slot;

// These asserts pin the export numbers that add_environment_object calls by name. If either
// module's export list were reordered, the build would stop instead of the call reaching another
// routine.
static_assert(volt_slot::add_volume == 1, "volt_create is volt export 1");
static_assert(envm_slot::add_volume_kind == 7, "envm_addObject is envm export 7");
static_assert(frame::editor_state == no_layout_state);

/// The battle modules in the order the entry loads them, each with its word.
constexpr std::pair<uint32_t, uint32_t> battle_modules[] = {{kit::four_cc("lttr"), battle_words::letter_markers},
                                                            {kit::four_cc("pwup"), battle_words::power_up_markers},
                                                            {kit::four_cc("wpon"), battle_words::weapon_objects},
                                                            {kit::four_cc("batl"), battle_words::battle}};

// Creates the volume through volt, then hands the returned object to envm with flag 1. Only volt
// is acquired here, so the envm word must already be filled when this runs.
void add_environment_object(uint8_t* rdram, trelic_context* ctx) {
    frame::acquire_volume_tests(rdram, ctx);
    // Has to come first, since the next call finds volt's export table through the volume_tests
    // word.
    const uint32_t object =
        kit::call_module_slot(rdram, ctx, track_words::volume_tests, volt_slot::add_volume, {environment_volume}).v0;
    // The object is the guest's v0 result of the volt call and is passed on without a test for 0.
    kit::call_module_slot(rdram, ctx, track_words::environment_zones, envm_slot::add_volume_kind,
                          {object, environment_flag});
}

} // namespace

// Runs in a fixed order: exports, battle modules, track data, optional environment object, layout,
// then release of the track data. The first guest argument is passed on to the export
// registration.
void enter(uint8_t* rdram, trelic_context* ctx, const kit::GuestModule& module, const Differences& arena) {
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    // No acquisition is checked: a module missing from the directory leaves 0 in its word.
    for (const auto& [tag, word] : battle_modules) {
        // Each word is written before the next module is acquired, so a later module's entry can
        // already see the earlier ones. While batl is being acquired, for example, the lttr, pwup
        // and wpon words have been set, but this loop has not yet written batl's own.
        kit::guest_word(rdram, word) = kit::acquire_module(rdram, ctx, tag);
    }
    // Takes the tdta reference that the layout load below relies on; the release after the load
    // balances it.
    frame::acquire_track_data(rdram, ctx);
    // True for mp06 alone, so in the other eight arenas this entry neither acquires volt nor calls
    // envm.
    if (arena.environment_object) {
        add_environment_object(rdram, ctx);
    }
    // Must follow the loop above, because the layout's spawn points are handed to batl, which has
    // to be loaded by then.
    frame::load_placement_file(rdram, ctx);
    kit::release_module(rdram, ctx, kit::four_cc("tdta"));
    // Zeroed together with the release, so that nothing later follows the word to an export table
    // this entry no longer holds.
    kit::guest_word(rdram, track_words::track_data) = 0;
}

// Undoes part of enter, depending on shutdown_gives_back: mp01 to mp04 release three modules and
// clear their words, while mp05 to mp09 return at once.
void shut_down(uint8_t* rdram, trelic_context* ctx, const Differences& arena) {
    // QUIRK: the shutdowns of mp05 to mp09 give nothing back (mp06 keeps volt and its
    // environment object too); leaving the battle's state drops the whole heap anyway.
    if (!arena.shutdown_gives_back) {
        return;
    }
    // The battle module stays, with its word and its reference.
    for (const uint32_t tag : {kit::four_cc("lttr"), kit::four_cc("pwup"), kit::four_cc("wpon")}) {
        // Gives back one reference per tag, matching the single acquisition each had in enter.
        kit::release_module(rdram, ctx, tag);
    }
    // A separate pass, so all three words keep their values until the last release has returned.
    for (const uint32_t word :
         {battle_words::letter_markers, battle_words::weapon_objects, battle_words::power_up_markers}) {
        kit::guest_word(rdram, word) = 0;
    }
}

} // namespace game::battle::arena_module

namespace arena_module_cpp {

namespace arena = game::battle::arena_module;
namespace battle = game::battle;

// Guest entry at offset 0 of the module; it only binds this arena's module and Differences to the
// shared routine.
TRELIC_FUNC void mp01_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_01::module, battle::arena_01::differences);
}
TRELIC_FUNC void mp01_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_01::differences);
}
// Does nothing, but it fills the export slot that the header asserts to be the track modules'
// update slot, so the per-frame call has a routine to land on.
TRELIC_FUNC void mp01_trackHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void mp02_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_02::module, battle::arena_02::differences);
}
TRELIC_FUNC void mp02_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_02::differences);
}
TRELIC_FUNC void mp02_trackHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void mp03_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_03::module, battle::arena_03::differences);
}
TRELIC_FUNC void mp03_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_03::differences);
}
TRELIC_FUNC void mp03_trackHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void mp04_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_04::module, battle::arena_04::differences);
}
TRELIC_FUNC void mp04_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_04::differences);
}
TRELIC_FUNC void mp04_trackHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void mp05_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_05::module, battle::arena_05::differences);
}
// With shutdown_gives_back false the shared routine returns immediately, leaving the module words
// and references as the entry set them.
TRELIC_FUNC void mp05_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_05::differences);
}
TRELIC_FUNC void mp05_trackHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// The one entry whose Differences set environment_object, so it also acquires volt and registers
// volume 39 with envm before the layout loads.
TRELIC_FUNC void mp06_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_06::module, battle::arena_06::differences);
}
TRELIC_FUNC void mp06_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_06::differences);
}
TRELIC_FUNC void mp06_trackHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void mp07_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_07::module, battle::arena_07::differences);
}
TRELIC_FUNC void mp07_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_07::differences);
}
TRELIC_FUNC void mp07_trackHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void mp08_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_08::module, battle::arena_08::differences);
}
TRELIC_FUNC void mp08_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_08::differences);
}
TRELIC_FUNC void mp08_trackHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void mp09_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::enter(rdram, ctx, battle::arena_09::module, battle::arena_09::differences);
}
TRELIC_FUNC void mp09_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    arena::shut_down(rdram, ctx, battle::arena_09::differences);
}
TRELIC_FUNC void mp09_trackHook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace arena_module_cpp
