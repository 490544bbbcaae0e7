#pragma once
// UDBG, the developer's view of the running engine: eighteen time marks taken from
// inside a render channel's callback list, the graphics and audio task times read from
// the main segment's event ring (as text lines or as coloured strips over a ruler), the
// render-state counters, the free heap, and a memory viewer that shows emulated RAM as a
// framebuffer. It draws through FONT, STRG, STAT, GMGR and GEOM and keeps no frame state
// beyond its marks.
#include <array>
#include <cstdint>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image. The marks come first, one every
// 0x2C bytes; the entry follows them.
#define DEBUG_DISPLAY_ROUTINES(routine)                                 \
    routine(qzDebugMark0, 0x000u)                /* func_UDBG_00400000 */ \
        routine(qzDebugMark1, 0x02Cu)            /* func_UDBG_0040002C */ \
        routine(qzDebugMark2, 0x058u)            /* func_UDBG_00400058 */ \
        routine(qzDebugMark3, 0x084u)            /* func_UDBG_00400084 */ \
        routine(qzDebugMark4, 0x0B0u)            /* func_UDBG_004000B0 */ \
        routine(qzDebugMark5, 0x0DCu)            /* func_UDBG_004000DC */ \
        routine(qzDebugMark6, 0x108u)            /* func_UDBG_00400108 */ \
        routine(qzDebugMark7, 0x134u)            /* func_UDBG_00400134 */ \
        routine(qzDebugMark8, 0x160u)            /* func_UDBG_00400160 */ \
        routine(qzDebugMark9, 0x18Cu)            /* func_UDBG_0040018C */ \
        routine(qzDebugMark10, 0x1B8u)           /* func_UDBG_004001B8 */ \
        routine(qzDebugMark11, 0x1E4u)           /* func_UDBG_004001E4 */ \
        routine(qzDebugMark12, 0x210u)           /* func_UDBG_00400210 */ \
        routine(qzDebugMark13, 0x23Cu)           /* func_UDBG_0040023C */ \
        routine(qzDebugMark14, 0x268u)           /* func_UDBG_00400268 */ \
        routine(qzDebugMark15, 0x294u)           /* func_UDBG_00400294 */ \
        routine(qzDebugMark16, 0x2C0u)           /* func_UDBG_004002C0 */ \
        routine(qzDebugMark17, 0x2ECu)           /* func_UDBG_004002EC */ \
        routine(qzDebugEntry, 0x318u)            /* func_UDBG_00400318 */ \
        routine(qzDebugShutdown, 0x3A0u)         /* chosen */             \
        routine(qzDebugSetFont, 0x400u)          /* chosen */             \
        routine(qzDebugSetFlags, 0x410u)         /* chosen */             \
        routine(qzDebugInstallMarkers, 0x440u)   /* chosen */             \
        routine(qzDebugOldestFrameTime, 0x520u)  /* func_UDBG_00400520 */ \
        routine(qzDebugGfxSpanB, 0x5B8u)         /* func_UDBG_004005B8 */ \
        routine(qzDebugAudioTimeList1, 0x75Cu)   /* func_UDBG_0040075C */ \
        routine(qzDebugAudioTimeList0, 0x8E4u)   /* func_UDBG_004008E4 */ \
        routine(qzDebugGfxSpanA, 0xA2Cu)         /* func_UDBG_00400A2C */ \
        routine(qzDebugDrawStrip, 0xB74u)        /* func_UDBG_00400B74 */ \
        routine(qzDebugFreeHeapLine, 0xD74u)     /* func_UDBG_00400D74 */ \
        routine(qzDebugDrawTimingPage, 0xE74u)   /* func_UDBG_00400E74 */ \
        routine(qzDebugIgnore, 0x11C4u)          /* func_UDBG_004011C4 */ \
        routine(qzDebugDrawCounters, 0x11D0u)    /* chosen */             \
        routine(qzDebugShowStatsText, 0x1240u)   /* chosen */             \
        routine(qzDebugStatLine, 0x1340u)        /* chosen */             \
        routine(qzDebugDrawRuler, 0x1500u)       /* chosen */             \
        routine(qzDebugDrawSpanRow, 0x1700u)     /* chosen */             \
        routine(qzDebugDrawSpanRows, 0x1A00u)    /* chosen */             \
        routine(qzDebugDrawTaskPage, 0x1B90u)    /* func_UDBG_00401B90 */ \
        routine(qzDebugNopTaskStep, 0x1D00u)     /* chosen */             \
        routine(qzDebugDraw, 0x1D10u)            /* chosen */             \
        routine(qzDebugDrawFreeHeap, 0x1DA0u)    /* chosen */             \
        routine(qzDebugNopFreeHeap, 0x1E00u)     /* chosen */             \
        routine(qzDebugMemViewer, 0x1E10u)       /* chosen */             \
        routine(qzDebugMemSummary, 0x2100u)      /* chosen */             \
        routine(qzDebugRomReport, 0x2200u)       /* chosen */             \
        routine(qzDebugDrawProfile, 0x2300u)     /* chosen */             \
        routine(qzDebugMarksReport, 0x2340u)     /* chosen */             \
        routine(qzDebugPrintLine, 0x2480u)       /* chosen */             \
        routine(qzDebugClearFlag, 0x2590u)       /* func_UDBG_00402590 */
KIT_DECLARE_ROUTINES(DEBUG_DISPLAY_ROUTINES)

namespace game::engine::debug_display {

KIT_MODULE_ROUTINES(routines, DEBUG_DISPLAY_ROUTINES)
constexpr uint32_t code_bytes = 0x2D40;

extern const kit::GuestModule module;
/// The ten modules it acquires, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define DEBUG_DISPLAY_EXPORTS(slot)                                                          \
    slot(shutdown, qzDebugShutdown)                                                          \
    slot(draw, qzDebugDraw)                     /* (flags, page, option: bytes) */           \
    slot(draw_counters, qzDebugDrawCounters)    /* (flags, page) */                          \
    slot(memory_viewer, qzDebugMemViewer)       /* (controller): until Z or Start */         \
    slot(memory_summary, qzDebugMemSummary)     /* () shows nothing */                       \
    slot(rom_report, qzDebugRomReport)          /* () shows nothing */                       \
    slot(set_font, qzDebugSetFont)              /* (QZFT id) */                              \
    slot(set_flags, qzDebugSetFlags)            /* () */                                     \
    slot(install_markers, qzDebugInstallMarkers) /* (render channel) */                      \
    slot(draw_free_heap, qzDebugDrawFreeHeap)   /* (unread byte, page) */                    \
    slot(draw_profile, qzDebugDrawProfile)      /* () the marks' intervals */
KIT_MODULE_EXPORTS(DEBUG_DISPLAY_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0x2D40 (texts and
/// constants the game keeps there), zero-initialised data from 0x2F70.
namespace state {
constexpr uint32_t data_start = 0x2D40;
constexpr uint32_t free_heap_format = 0x2D44;   // text: the free-heap line, one integer
constexpr uint32_t frame_format = 0x2D4C;       // text: the timing lines, one integer each
constexpr uint32_t gfx_list_b_format = 0x2D54;
constexpr uint32_t gfx_list_a_format = 0x2D5C;
constexpr uint32_t audio_list_b_format = 0x2D64;
constexpr uint32_t audio_list_a_format = 0x2D6C;
constexpr uint32_t counter_format = 0x2D74;     // text: a counter's name (text) and value
constexpr uint32_t rate_format = 0x2D84;        // text: the counter per second
constexpr uint32_t counter_names = 0x2D8C;      // nine texts, 8 bytes each
constexpr uint32_t profile_format = 0x2E84;     // text: a phase's name (text) and milliseconds (f64)
constexpr uint32_t fine_time_scale = 0x2F10;    // f64: the timing lines' unit for option 1
constexpr uint32_t time_scale = 0x2F18;         // f64: their unit otherwise
constexpr uint32_t ruler_grey = 0x2F20;         // f32: the ruler's light boxes, each channel
constexpr uint32_t scroll_speed_x = 0x2F24;     // f32: the memory viewer's steps a stick unit
constexpr uint32_t scroll_speed_y = 0x2F28;     // f32: its lines a stick unit
constexpr uint32_t font_id = 0x2F30;            // s32: the 'QZFT' id of the debug texts
constexpr uint32_t data_end = 0x2F70;
constexpr uint32_t marks = 0x2F70;              // f32[18]: seconds on timer 0
constexpr uint32_t flags = 0x2FB8;              // s32[8]: set by slot 7, cleared by the callback
constexpr uint32_t font_module = 0x2FD8;        // u32: the acquired modules' export tables
constexpr uint32_t strings_module = 0x2FDC;
constexpr uint32_t audio_module = 0x2FE0;
constexpr uint32_t render_state_module = 0x2FE4;
constexpr uint32_t graphics_module = 0x2FE8;
constexpr uint32_t geometry_module = 0x2FEC;
constexpr uint32_t controller_module = 0x2FF0;
constexpr uint32_t matrix_module = 0x2FF4;
constexpr uint32_t channel_module = 0x2FF8;
constexpr uint32_t callbacks_module = 0x2FFC;
constexpr uint32_t bss_end = 0x3000;
} // namespace state

constexpr uint32_t mark_count = 18;
constexpr uint32_t flag_count = 8;
constexpr uint32_t counter_count = 9;
constexpr uint32_t counter_name_stride = 8;

/// Each mark's order key in a channel's callback list, then the flag callback's.
constexpr std::array<int32_t, mark_count> mark_order_keys = {1,  19, 21, 41,  46,  61,  66,  81,  83,
                                                             86, 88, 91, 101, 111, 116, 131, 151, 254};
constexpr int32_t clear_flag_order_key = 255;

/// The profile page's phase names, for the intervals ending at marks 1 to 17: their image
/// offsets (the texts are of several lengths).
constexpr std::array<uint32_t, mark_count - 1> phase_names = {
    0x2E94, 0x2E98, 0x2E9C, 0x2EA4, 0x2EAC, 0x2EB4, 0x2EB8, 0x2EC0, 0x2EC4,
    0x2ECC, 0x2ED4, 0x2ED8, 0x2EE4, 0x2EEC, 0x2EF4, 0x2EFC, 0x2F08};

/// The engine timer the marks read; the entry restarts it and nothing else does.
constexpr int32_t mark_timer = 0;

/// Pages of slots 1, 2 and 9.
namespace page {
constexpr uint32_t strips = 1;
constexpr uint32_t text = 2;
constexpr uint32_t counters_other = 3;
} // namespace page

/// Event codes of the main segment's ring the searches compare.
namespace event_code {
constexpr int32_t audio_started = 41;
constexpr int32_t gfx_started = 42;
constexpr int32_t gfx_rsp_done = 43;
constexpr int32_t audio_done = 44;
constexpr int32_t gfx_rdp_done = 48;
} // namespace event_code

/// The strips' scale: pixels from the ruler's left edge, 2000 a second.
constexpr float strip_origin_x = 26.0f;
/// The ruler's box edges (each box about a sixtieth of a second) and its rows.
constexpr std::array<int32_t, 9> ruler_edges = {26, 58, 92, 126, 158, 192, 226, 258, 292};
constexpr int32_t ruler_bottom = 45;
constexpr int32_t ruler_top = 63;

/// Controller buttons that leave the memory viewer.
constexpr uint32_t button_z = 0x2000;
constexpr uint32_t button_start = 0x1000;

namespace fmtx_slot = game::engine::float_matrices::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace cont_slot = game::engine::controller::slot;

} // namespace game::engine::debug_display
