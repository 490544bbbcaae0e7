#pragma once
// volt, the volume tests: trackers over 'QZVL' volume lists that answer whether a view's
// eye, a view's camera point or a car lies inside one of the list's volumes. Each answer
// is worked out at most once per frame and kept in the tracker until the game module's
// frame clears every tracker (slot 2). The track set-ups acquire the module, keep its
// table in qzModuleSlots word 63 and create the trackers (slot 1); the environment,
// light and car-audio modules ask (slot 3).
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define VOLUME_TEST_ROUTINES(routine)                                 \
    routine(volt_entry, 0x000u)              /* func_volt_00400000 */ \
        routine(volt_shutdown, 0x06Cu)       /* func_volt_0040006C */ \
        routine(volt_addVolume, 0x074u)      /* func_volt_00400074 */ \
        routine(volt_resetAll, 0x128u)       /* func_volt_00400128 */ \
        routine(volt_query, 0x194u)          /* func_volt_00400194 */ \
        routine(volt_testViewEye, 0x264u)    /* func_volt_00400264 */ \
        routine(volt_testViewPoint, 0x2FCu)  /* func_volt_004002FC */ \
        routine(volt_testCar, 0x394u)        /* func_volt_00400394 */ \
        routine(volt_pointInVolumes, 0x44Cu) /* func_volt_0040044C */
KIT_DECLARE_ROUTINES(VOLUME_TEST_ROUTINES)

namespace game::tracks::volume_tests {

KIT_MODULE_ROUTINES(routines, VOLUME_TEST_ROUTINES)
constexpr uint32_t code_bytes = 0x590;

extern const kit::GuestModule module;
/// The car module, acquired by the entry.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as offsets in its image (initialised data; no constants).
namespace state {
constexpr uint32_t trackers = 0x594;   // u32: head of the tracker list, newest first
constexpr uint32_t car_module = 0x598; // u32: cara's export table
constexpr uint32_t data_end = 0x5A0;
} // namespace state

/// Export slots (4), in slot order.
#define VOLUME_TEST_EXPORTS(slot)                                                                     \
    slot(shutdown, volt_shutdown) slot(add_volume, volt_addVolume) /* ('QZVL' id) -> tracker* or 0 */ \
        slot(reset_all, volt_resetAll) /* every tracker's answers to be worked out again */           \
        slot(query, volt_query)        /* (tracker*, kind, index) -> 0 or 1 */
KIT_MODULE_EXPORTS(VOLUME_TEST_EXPORTS)

constexpr uint32_t volume_list_type = kit::four_cc("QZVL");

/// What a query asks about: the point it tests, of a view or of a car.
namespace kind {
constexpr uint32_t view_eye = 0;   // the view camera's position
constexpr uint32_t view_point = 1; // the view camera's point of interest
constexpr uint32_t car = 2;        // the car body's position
constexpr uint32_t count = 3;
} // namespace kind

/// VoltTracker (24 bytes, the module's heap block): a volume list and its answers.
namespace tracker {
constexpr uint32_t volume_list = 0x00; // u32: the acquired 'QZVL' asset
constexpr uint32_t view_eye = 0x04;    // s8[4]: kind 0, by view index
constexpr uint32_t view_point = 0x08;  // s8[4]: kind 1, by view index
constexpr uint32_t car = 0x0C;         // s8[8]: kind 2, by car index
constexpr uint32_t answers = 0x04;     // the sixteen answer bytes
constexpr uint32_t answer_bytes = 16;
constexpr uint32_t next = 0x14; // u32: the next tracker, 0 ends
constexpr uint32_t size = 24;
constexpr uint32_t views = 4;
constexpr uint32_t cars = 8;
} // namespace tracker

/// An answer byte: not worked out this frame, outside every volume, inside one.
namespace answer {
constexpr uint8_t unknown = 0xFF;
constexpr uint8_t outside = 0;
constexpr uint8_t inside = 1;
} // namespace answer

/// qzModuleSlots words of the neighbours the module finds there.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t screen = slot_word(44);         // scrn
constexpr uint32_t volume_tests = slot_word(63);   // volt itself, stored by the track set-ups
} // namespace module_words

} // namespace game::tracks::volume_tests
