#pragma once
// envm, the environment zones: four registries the tracks fill when they start and the
// camera and player ask every frame. Volume values and volume kinds answer for the first
// trigger volume that holds a view or a car; atmosphere zones answer for the first sphere
// that holds a position, each side of its plane with its own atmosphere; up to ten
// transitions blend atmosphere values along the viewing direction. The lists are pushed
// at their heads, so the node added last is met first.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// No game address of these routines is known.
#define ENVIRONMENT_ZONE_ROUTINES(routine)                        \
    routine(envm_entry, 0x000u) /* chosen */                      \
        routine(envm_shutdown, 0x0C0u) /* chosen */               \
        routine(envm_addVolumeValue, 0x0C8u) /* chosen */         \
        routine(envm_findVolumeValue, 0x120u) /* chosen */        \
        routine(envm_addZone, 0x1C0u) /* chosen */                \
        routine(envm_findZone, 0x230u) /* chosen */               \
        routine(envm_addTransition, 0x340u) /* chosen */          \
        routine(envm_blendTransitions, 0x3A0u) /* chosen */       \
        routine(envm_addVolumeKind, 0x700u) /* chosen */          \
        routine(envm_findVolumeKind, 0x760u) /* chosen */
KIT_DECLARE_ROUTINES(ENVIRONMENT_ZONE_ROUTINES)

namespace game::world::environment_zones {

KIT_MODULE_ROUTINES(routines, ENVIRONMENT_ZONE_ROUTINES)
constexpr uint32_t code_bytes = 0x840;

extern const kit::GuestModule module;

/// Export slots (9): each slot's name and what it holds, in slot order.
#define ENVIRONMENT_ZONE_EXPORTS(slot)                                                                           \
    slot(shutdown, envm_shutdown)                                                                                \
    slot(add_volume_value, envm_addVolumeValue)     /* (volume, word) -> node, 0 without room */                 \
    slot(find_volume_value, envm_findVolumeValue)   /* (view index, word* out) -> 1 with *out, 0 */              \
    slot(add_zone, envm_addZone)                    /* (GateRecord*, atmosphere A*, atmosphere B*, id) -> node */ \
    slot(find_zone, envm_findZone)                  /* (vec3*, AtmosphereRecord* out, u8* id out) -> 1, 0 */      \
    slot(add_transition, envm_addTransition)        /* (EnvmTransition*) -> the count before the call */         \
    slot(blend_transitions, envm_blendTransitions)  /* (vec3* position, vec3* direction, out) -> 1, 0 */          \
    slot(add_volume_kind, envm_addVolumeKind)       /* (volume, byte) -> node, 0 without room */                 \
    slot(find_volume_kind, envm_findVolumeKind)     /* (car index) -> the first match's byte, 0 */
KIT_MODULE_EXPORTS(ENVIRONMENT_ZONE_EXPORTS)

/// The module's cells, as offsets in its image: the zero-initialised data from 0x840.
namespace state {
constexpr uint32_t transitions = 0x848;      // u32[10]: EnvmTransition*, in registration order
constexpr uint32_t transition_count = 0x870; // s32
constexpr uint32_t zones = 0x874;            // EnvmZone* head
constexpr uint32_t volume_values = 0x878;    // EnvmVolumeValue* head
constexpr uint32_t volume_kinds = 0x87C;     // EnvmVolumeKind* head
constexpr uint32_t bss_end = 0x880;
} // namespace state

constexpr uint32_t tag = kit::four_cc("envm");
constexpr int32_t transition_capacity = 10;

/// EnvmVolumeValue (12 bytes).
namespace volume_value {
constexpr uint32_t volume = 0x00; // volt record
constexpr uint32_t value = 0x04;  // word (the tracks pass floats)
constexpr uint32_t next = 0x08;
constexpr uint32_t bytes = 12;
} // namespace volume_value

/// EnvmZone (20 bytes).
namespace zone {
constexpr uint32_t gate = 0x00;         // GateRecord*
constexpr uint32_t atmosphere_a = 0x04; // AtmosphereRecord*: the near side, and one-way gates
constexpr uint32_t atmosphere_b = 0x08; // AtmosphereRecord*: the far side of a two-way gate
constexpr uint32_t id = 0x0C;           // u8
constexpr uint32_t next = 0x10;
constexpr uint32_t bytes = 20;
} // namespace zone

/// EnvmVolumeKind (12 bytes).
namespace volume_kind {
constexpr uint32_t volume = 0x00;
constexpr uint32_t value = 0x04; // u8
constexpr uint32_t next = 0x08;
constexpr uint32_t bytes = 12;
} // namespace volume_kind

/// GateRecord, in the caller's data.
namespace gate {
constexpr uint32_t centre = 0x00;  // f32[3]
constexpr uint32_t normal = 0x0C;  // f32[3]
constexpr uint32_t radius = 0x18;  // f32
constexpr uint32_t two_way = 0x1C; // word: non-zero lets the far side count
} // namespace gate

/// AtmosphereRecord (8 words).
namespace atmosphere {
constexpr uint32_t mode = 0x00;   // word
constexpr uint32_t colour = 0x04; // f32[3]
constexpr uint32_t range0 = 0x10; // f32
constexpr uint32_t range1 = 0x14; // f32
constexpr uint32_t distance = 0x18; // f32
constexpr uint32_t extra = 0x1C;  // f32
constexpr uint32_t bytes = 32;
} // namespace atmosphere

/// EnvmTransition, in the caller's data; read only.
namespace transition {
constexpr uint32_t centre = 0x00;        // f32[2]: the circle, in the first two axes
constexpr uint32_t radius = 0x08;        // f32
constexpr uint32_t mode = 0x0C;          // u8
constexpr uint32_t probe_length = 0x10;  // f32: scales the direction
constexpr uint32_t range1 = 0x14;        // f32 start, end
constexpr uint32_t range0 = 0x1C;        // f32 start, end
constexpr uint32_t distance = 0x24;      // f32 start, end
constexpr uint32_t colour_start = 0x2C;  // f32[3]
constexpr uint32_t colour_end = 0x38;    // f32[3]
constexpr uint32_t angle_test = 0x44;    // u8: non-zero tests the direction against the axis
constexpr uint32_t axis = 0x48;          // f32[3]
constexpr uint32_t largest_angle = 0x54; // f32, misc_acos's unit
constexpr uint32_t extra = 0x58;         // f32, not interpolated
} // namespace transition

/// volt_query's kinds.
namespace query_kind {
constexpr uint32_t view_camera = 0;
constexpr uint32_t car = 2;
} // namespace query_kind

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t vectors = slot_word(11);      // FVEC
constexpr uint32_t utility = slot_word(42);      // misc
constexpr uint32_t scene = slot_word(43);        // scen
constexpr uint32_t volume_tests = slot_word(63); // volt, stored by the track set-ups
} // namespace module_words

} // namespace game::world::environment_zones
