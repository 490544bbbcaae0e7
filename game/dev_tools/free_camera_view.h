#pragma once
// ufov, the free-camera view: free-flying views, each a small heap record tied to one
// controller port and one camera of camm. Every frame a view turns with the stick, moves
// along its own axes with the buttons at a speed Z and L raise, keeps its place on the
// track up to date while a track is loaded and hands its matrix to its camera. The module
// has no variables of its own; whoever creates a view owns it.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at their offsets in its image: two empty routines nothing
// references open the image, the entry follows them.
#define FREE_CAMERA_VIEW_ROUTINES(routine)                       \
    routine(ufov_empty0, 0x0000u)       /* func_ufov_00400000 */ \
        routine(ufov_empty8, 0x0008u)   /* func_ufov_00400008 */ \
        routine(ufov_entry, 0x0010u)    /* func_ufov_00400010 */ \
        routine(ufov_shutdown, 0x0060u) /* chosen */             \
        routine(ufov_create, 0x0068u)   /* chosen */             \
        routine(ufov_update, 0x0170u)   /* chosen */
KIT_DECLARE_ROUTINES(FREE_CAMERA_VIEW_ROUTINES)

namespace game::dev_tools::free_camera_view {

KIT_MODULE_ROUTINES(routines, FREE_CAMERA_VIEW_ROUTINES)
constexpr uint32_t code_bytes = 0x3C0;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define FREE_CAMERA_VIEW_EXPORTS(slot)                                                                             \
    slot(shutdown, ufov_shutdown) slot(create_camera, ufov_create) /* (port, vec3* start position) -> UfovView* */ \
        slot(update, ufov_update)                                  /* (UfovView*): flies it for one frame */
KIT_MODULE_EXPORTS(FREE_CAMERA_VIEW_EXPORTS)

/// UfovView, 52 bytes of the engine heap, zero-filled at creation.
namespace record {
constexpr uint32_t locator = 0x00;      // 16 bytes kept by tdta
constexpr uint32_t locator_word = 0x04; // the locator's word ufom copies out every frame
constexpr uint32_t position = 0x10;     // vec3: z is up
constexpr uint32_t yaw = 0x1C;          // f32 radians about z
constexpr uint32_t pitch = 0x20;        // f32 radians about x
constexpr uint32_t reserved_24 = 0x24;  // f32 0, unread
constexpr uint32_t camera = 0x28;       // u32: its camera record of camm
constexpr uint32_t port = 0x2C;         // s32: the controller port it reads
constexpr uint32_t reserved_30 = 0x30;  // f32 0, unread
constexpr uint32_t bytes = 52;
constexpr uint32_t locator_bytes = 16;
} // namespace record

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t controller = slot_word(4);     // CONT
constexpr uint32_t float_matrices = slot_word(9); // FMTX
constexpr uint32_t float_vectors = slot_word(11); // FVEC
constexpr uint32_t camera = slot_word(41);        // camm
constexpr uint32_t utility = slot_word(42);       // misc
constexpr uint32_t track_data = slot_word(54);    // tdta, 0 while no track is loaded
} // namespace slot_words
static_assert(slot_words::controller == 0x80025BE8u && slot_words::float_vectors == 0x80025C04u &&
              slot_words::camera == 0x80025C7Cu && slot_words::track_data == 0x80025CB0u);

/// The main data's word it reads.
namespace globals {
constexpr uint32_t frame_time = main_segment::game_globals::record + main_segment::game_globals::frame_time;
} // namespace globals

/// The buttons of the view's port (CONT's held-button word).
namespace button {
constexpr uint32_t a = 0x8000, b = 0x4000, z = 0x2000, l = 0x0020, c_up = 0x0008, c_down = 0x0004, c_left = 0x0002,
                   c_right = 0x0001;
} // namespace button

} // namespace game::dev_tools::free_camera_view
