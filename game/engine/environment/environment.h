#pragma once
// UENV, the environment module: every render channel's environment (a QZEN id), the
// two drawing callbacks it hooks into a channel's callback list (the environment draw
// early, the depth-fog overlay late), the depth-fog table builder, and the hooks an
// environment calls around its drawing, and the keyed property setter and getter, the
// copy and the blend of environments.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines in its image, each with the game's name of it, or marked
// chosen where no address of it is known.
#define ENVIRONMENT_ROUTINES(routine)                                  \
    routine(qzEnvEntry, 0x0000u)              /* chosen */             \
        routine(qzEnvShutdown, 0x0140u)       /* chosen */             \
        routine(qzEnvBuildFogTable, 0x0200u)  /* chosen */             \
        routine(qzEnvDrawFogOverlay, 0x0400u) /* chosen */             \
        routine(qzEnvDrawChannel, 0x0A00u)    /* chosen */             \
        routine(qzEnvSet, 0x1800u)            /* chosen */             \
        routine(qzEnvGet, 0x2000u)            /* chosen */             \
        routine(qzEnvCopy, 0x2600u)           /* chosen */             \
        routine(qzEnvBlend, 0x2800u)          /* chosen */             \
        routine(qzEnvSetHook, 0x2C80u)        /* chosen */             \
        routine(qzEnvAttachChannel, 0x2D40u)  /* chosen */             \
        routine(qzEnvSetChannelEnv, 0x2DD8u)  /* func_UENV_00402DD8 */ \
        routine(qzEnvGetChannelEnv, 0x2F00u)  /* chosen */
KIT_DECLARE_ROUTINES(ENVIRONMENT_ROUTINES)

namespace game::engine::environment {

KIT_MODULE_ROUTINES(routines, ENVIRONMENT_ROUTINES)
constexpr uint32_t code_bytes = 0x3B34;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as offsets in its image: initialised data from 0x3B34,
/// zero-initialised data from 0x3C00.
namespace state {
constexpr uint32_t fog_ramp_divisor = 0x3B40;  // f32: divisor of an empty fog ramp
constexpr uint32_t color_set_scale = 0x3B48;   // f64: a 0..1 component times it gives the byte
constexpr uint32_t set_jump_table = 0x3B50;    // 14 words
constexpr uint32_t color_set_scale_2 = 0x3B88; // f64: the set scale once a key 2 was applied
constexpr uint32_t color_set_scale_3 = 0x3B98; // f64: the set scale once a key 3 was applied
constexpr uint32_t color_get_scale = 0x3BA0;   // f32: a byte times it gives the component
constexpr uint32_t get_jump_table = 0x3BA4;    // 15 words
constexpr uint32_t dense_fog_limit = 0x3BE0;   // f64: sky models give way to a fill above it
constexpr uint32_t sky_far_plane = 0x3BE8;     // f32
constexpr uint32_t data_end = 0x3C00;
constexpr uint32_t fog_overlay_off = 0x3C00;   // s32: nonzero, the overlay draws nothing
constexpr uint32_t environment_blank = 0x3C04; // s32: nonzero, the draw only fills black
constexpr uint32_t channel_env = 0x3C08;       // u32: channel_count s32 environment ids
constexpr uint32_t channel_count = 0x3C0C;     // s32
constexpr uint32_t float_matrices = 0x3C10;    // export tables, in the order they are acquired
constexpr uint32_t render_state = 0x3C14;
constexpr uint32_t graphics = 0x3C18;
constexpr uint32_t channels = 0x3C1C;
constexpr uint32_t callbacks = 0x3C20;
constexpr uint32_t models = 0x3C24;
constexpr uint32_t bss_end = 0x3C28;
} // namespace state

/// Export slots (12; 10 and 11 hold data addresses): each slot's name and what it holds, in slot order.
#define ENVIRONMENT_EXPORTS(slot, cell)                                       \
    slot(shutdown, qzEnvShutdown)                                             \
    slot(build_fog_table, qzEnvBuildFogTable)                                 \
    slot(set, qzEnvSet) /* (id, then keys and their values ... 0) */          \
    slot(get, qzEnvGet) /* (id, then keys and output addresses ... 0) */      \
    slot(set_hook, qzEnvSetHook)                                              \
    slot(attach_channel, qzEnvAttachChannel)                                  \
    slot(set_channel_env, qzEnvSetChannelEnv)                                 \
    slot(copy, qzEnvCopy) /* (destination id, source id) */                   \
    slot(blend, qzEnvBlend) /* (destination id, id A, id B, t as f32 bits) */ \
    slot(get_channel_env, qzEnvGetChannelEnv)                                 \
    cell(fog_overlay_off, state::fog_overlay_off)                             \
    cell(environment_blank, state::environment_blank)
KIT_MODULE_EXPORTS_WITH_CELLS(ENVIRONMENT_EXPORTS)

/// A channel without an environment.
constexpr uint32_t no_environment = 0xFFFFu;
/// Where the two callbacks go in a channel's callback list.
constexpr uint32_t draw_order = 20;
constexpr uint32_t fog_overlay_order = 87;
/// The keys of qzEnvSet and qzEnvGet: the two share most numbers, not all.
namespace set_key {
constexpr uint32_t end = 0;
constexpr uint32_t fog_color = 1;   // r, g, b (doubles)
constexpr uint32_t fog = 2;         // start, strength (doubles): render-state fog
constexpr uint32_t table_fog = 3;   // start, strength (doubles): depth-fog table
constexpr uint32_t color_f = 4;     // r, g, b
constexpr uint32_t color_e = 5;     // r, g, b
constexpr uint32_t float_color = 6; // r, g, b
constexpr uint32_t float_value = 7; // v
constexpr uint32_t color_c = 8;     // r, g, b
constexpr uint32_t color_d = 9;     // r, g, b
constexpr uint32_t clear_color = 10;
constexpr uint32_t nothing = 11;       // no value
constexpr uint32_t draw_models = 12;   // integer
constexpr uint32_t clear_enabled = 13; // integer
} // namespace set_key
namespace get_key {
constexpr uint32_t end = 0;
constexpr uint32_t fog_color = 1;   // 3 f32
constexpr uint32_t fog = 2;         // start, strength, or 0s when the render-state fog is off
constexpr uint32_t table_fog = 3;   // start, strength, or 0s when the table fog is off
constexpr uint32_t color_f = 4;     // 3 f32
constexpr uint32_t color_e = 5;     // 3 f32
constexpr uint32_t float_color = 6; // 3 f32 as stored
constexpr uint32_t float_value = 7; // f32
constexpr uint32_t color_c = 8;     // 3 f32
constexpr uint32_t color_d = 9;     // 3 f32
constexpr uint32_t clear_color = 10;
constexpr uint32_t models = 11;        // s32 count address, s32 array address
constexpr uint32_t draw_models = 12;   // s32
constexpr uint32_t nothing = 13;       // no address
constexpr uint32_t draw_models_2 = 14; // s32, as key 12
} // namespace get_key

/// Which hook qzEnvSetHook sets.
constexpr uint32_t after_draw_hook = 0;
constexpr uint32_t before_draw_hook = 1;

} // namespace game::engine::environment
