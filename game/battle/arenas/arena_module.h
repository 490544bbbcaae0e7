#pragma once
// The nine battle arena modules mp01 to mp09, one family. An arena holds no arena logic of
// its own: its entry loads the modules battle mode runs on (lttr, pwup, wpon and batl),
// publishes them in their words of the main data's module slot table and has tdta load the
// arena's layout, which hands the battle its spawn points; the track hook the scene module
// calls each frame does nothing. The arenas' code is the same but for what
// `arena_module::Differences` tells: whether the shutdown gives the modules back (mp01 to
// mp04; the others' shutdowns are empty) and whether the entry adds an environment object
// (mp06).
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/tracks/track_modules/track_module.h"
#include "trelic/abi.h"

#define ARENA_01_ROUTINES(routine)                                \
    routine(mp01_moduleEntry, 0x0000u)   /* func_mp01_00400000 */ \
        routine(mp01_shutdown, 0x00D4u)  /* func_mp01_004000D4 */ \
        routine(mp01_trackHook, 0x0124u) /* func_mp01_00400124 */
KIT_DECLARE_ROUTINES(ARENA_01_ROUTINES)

#define ARENA_02_ROUTINES(routine)                                \
    routine(mp02_moduleEntry, 0x0000u)   /* func_mp02_00400000 */ \
        routine(mp02_shutdown, 0x00D4u)  /* func_mp02_004000D4 */ \
        routine(mp02_trackHook, 0x0124u) /* func_mp02_00400124 */
KIT_DECLARE_ROUTINES(ARENA_02_ROUTINES)

#define ARENA_03_ROUTINES(routine)                                \
    routine(mp03_moduleEntry, 0x0000u)   /* func_mp03_00400000 */ \
        routine(mp03_shutdown, 0x00D4u)  /* func_mp03_004000D4 */ \
        routine(mp03_trackHook, 0x0124u) /* func_mp03_00400124 */
KIT_DECLARE_ROUTINES(ARENA_03_ROUTINES)

#define ARENA_04_ROUTINES(routine)                                \
    routine(mp04_moduleEntry, 0x0000u)   /* func_mp04_00400000 */ \
        routine(mp04_shutdown, 0x00D4u)  /* func_mp04_004000D4 */ \
        routine(mp04_trackHook, 0x0124u) /* func_mp04_00400124 */
KIT_DECLARE_ROUTINES(ARENA_04_ROUTINES)

#define ARENA_05_ROUTINES(routine)                                \
    routine(mp05_moduleEntry, 0x0000u)   /* func_mp05_00400000 */ \
        routine(mp05_shutdown, 0x00D4u)  /* func_mp05_004000D4 */ \
        routine(mp05_trackHook, 0x00DCu) /* func_mp05_004000DC */
KIT_DECLARE_ROUTINES(ARENA_05_ROUTINES)

#define ARENA_06_ROUTINES(routine)                                \
    routine(mp06_moduleEntry, 0x0000u)   /* func_mp06_00400000 */ \
        routine(mp06_shutdown, 0x011Cu)  /* func_mp06_0040011C */ \
        routine(mp06_trackHook, 0x0124u) /* func_mp06_00400124 */
KIT_DECLARE_ROUTINES(ARENA_06_ROUTINES)

#define ARENA_07_ROUTINES(routine)                                \
    routine(mp07_moduleEntry, 0x0000u)   /* func_mp07_00400000 */ \
        routine(mp07_shutdown, 0x00D4u)  /* func_mp07_004000D4 */ \
        routine(mp07_trackHook, 0x00DCu) /* func_mp07_004000DC */
KIT_DECLARE_ROUTINES(ARENA_07_ROUTINES)

#define ARENA_08_ROUTINES(routine)                                \
    routine(mp08_moduleEntry, 0x0000u)   /* func_mp08_00400000 */ \
        routine(mp08_shutdown, 0x00D4u)  /* func_mp08_004000D4 */ \
        routine(mp08_trackHook, 0x00DCu) /* func_mp08_004000DC */
KIT_DECLARE_ROUTINES(ARENA_08_ROUTINES)

#define ARENA_09_ROUTINES(routine)                                \
    routine(mp09_moduleEntry, 0x0000u)   /* func_mp09_00400000 */ \
        routine(mp09_shutdown, 0x00D4u)  /* func_mp09_004000D4 */ \
        routine(mp09_trackHook, 0x00DCu) /* func_mp09_004000DC */
KIT_DECLARE_ROUTINES(ARENA_09_ROUTINES)

namespace game::battle::arena_module {

/// What sets one arena apart from the others of the family.
struct Differences {
    /// The shutdown releases lttr, pwup and wpon and clears their words (mp01 to mp04);
    /// otherwise it is empty.
    bool shutdown_gives_back;
    /// The entry creates the environment object of 'QZVL' 39 (mp06).
    bool environment_object;
};

constexpr uint32_t environment_volume = 39; // 'QZVL' id of mp06's environment object
constexpr uint32_t environment_flag = 1;
constexpr int32_t no_layout_state = 10; // currentGameState in which no layout is loaded

/// The entry of every arena: registers `module`'s exports, loads and publishes the battle
/// modules, adds the environment object where the arena has one, and loads the layout
/// with tdta held for the entry only.
void enter(uint8_t* rdram, trelic_context* ctx, const kit::GuestModule& module, const Differences& arena);
/// The shutdown of every arena.
void shut_down(uint8_t* rdram, trelic_context* ctx, const Differences& arena);

} // namespace game::battle::arena_module

namespace game::battle::arena_01 {
KIT_MODULE_ROUTINES(routines, ARENA_01_ROUTINES)
constexpr uint32_t code_bytes = 0x130; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_01_EXPORTS(slot) slot(shutdown, mp01_shutdown) slot(track_hook, mp01_trackHook)
KIT_MODULE_EXPORTS(ARENA_01_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = true, .environment_object = false};
} // namespace game::battle::arena_01

namespace game::battle::arena_02 {
KIT_MODULE_ROUTINES(routines, ARENA_02_ROUTINES)
constexpr uint32_t code_bytes = 0x130; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_02_EXPORTS(slot) slot(shutdown, mp02_shutdown) slot(track_hook, mp02_trackHook)
KIT_MODULE_EXPORTS(ARENA_02_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = true, .environment_object = false};
} // namespace game::battle::arena_02

namespace game::battle::arena_03 {
KIT_MODULE_ROUTINES(routines, ARENA_03_ROUTINES)
constexpr uint32_t code_bytes = 0x130; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_03_EXPORTS(slot) slot(shutdown, mp03_shutdown) slot(track_hook, mp03_trackHook)
KIT_MODULE_EXPORTS(ARENA_03_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = true, .environment_object = false};
} // namespace game::battle::arena_03

namespace game::battle::arena_04 {
KIT_MODULE_ROUTINES(routines, ARENA_04_ROUTINES)
constexpr uint32_t code_bytes = 0x130; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_04_EXPORTS(slot) slot(shutdown, mp04_shutdown) slot(track_hook, mp04_trackHook)
KIT_MODULE_EXPORTS(ARENA_04_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = true, .environment_object = false};
} // namespace game::battle::arena_04

namespace game::battle::arena_05 {
KIT_MODULE_ROUTINES(routines, ARENA_05_ROUTINES)
constexpr uint32_t code_bytes = 0x0E0; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_05_EXPORTS(slot) slot(shutdown, mp05_shutdown) slot(track_hook, mp05_trackHook)
KIT_MODULE_EXPORTS(ARENA_05_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = false, .environment_object = false};
} // namespace game::battle::arena_05

namespace game::battle::arena_06 {
KIT_MODULE_ROUTINES(routines, ARENA_06_ROUTINES)
constexpr uint32_t code_bytes = 0x130; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_06_EXPORTS(slot) slot(shutdown, mp06_shutdown) slot(track_hook, mp06_trackHook)
KIT_MODULE_EXPORTS(ARENA_06_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = false, .environment_object = true};
} // namespace game::battle::arena_06

namespace game::battle::arena_07 {
KIT_MODULE_ROUTINES(routines, ARENA_07_ROUTINES)
constexpr uint32_t code_bytes = 0x0E0; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_07_EXPORTS(slot) slot(shutdown, mp07_shutdown) slot(track_hook, mp07_trackHook)
KIT_MODULE_EXPORTS(ARENA_07_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = false, .environment_object = false};
} // namespace game::battle::arena_07

namespace game::battle::arena_08 {
KIT_MODULE_ROUTINES(routines, ARENA_08_ROUTINES)
constexpr uint32_t code_bytes = 0x0E0; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_08_EXPORTS(slot) slot(shutdown, mp08_shutdown) slot(track_hook, mp08_trackHook)
KIT_MODULE_EXPORTS(ARENA_08_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = false, .environment_object = false};
} // namespace game::battle::arena_08

namespace game::battle::arena_09 {
KIT_MODULE_ROUTINES(routines, ARENA_09_ROUTINES)
constexpr uint32_t code_bytes = 0x0E0; // chosen: the game gives the routines' offsets only
extern const kit::GuestModule module;
#define ARENA_09_EXPORTS(slot) slot(shutdown, mp09_shutdown) slot(track_hook, mp09_trackHook)
KIT_MODULE_EXPORTS(ARENA_09_EXPORTS)
static_assert(slot::shutdown == tracks::track_module::slot::shutdown &&
              slot::track_hook == tracks::track_module::slot::update);
constexpr arena_module::Differences differences{.shutdown_gives_back = false, .environment_object = false};
} // namespace game::battle::arena_09
