#pragma once
// COLR, the colour grading module: tints or modulates, in place, the vertex colours of
// every loaded terrain chunk ('QZCT') and model ('QZMD') in red, green and blue or in
// hue, saturation and value, each asset by its own colour weight, after waiting for the
// graphics task in flight (the RSP reads those vertices straight from RAM). It keeps one
// target colour per colour space; the texel passes rewrite packed texel blocks the same way.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image; no address of any is known.
#define COLOUR_GRADING_ROUTINES(routine)                     \
    routine(qzColorInit, 0x000u)                /* chosen */ \
        routine(qzColorShutdown, 0x0A0u)        /* chosen */ \
        routine(qzColorTint, 0x0E0u)            /* chosen */ \
        routine(qzColorModulate, 0x180u)        /* chosen */ \
        routine(qzColorSetTarget, 0x400u)       /* chosen */ \
        routine(qzColorTintModel, 0x480u)       /* chosen */ \
        routine(qzColorTintScene, 0x560u)       /* chosen */ \
        routine(qzColorRgbToHsv, 0x800u)        /* chosen */ \
        routine(qzColorHsvToRgb, 0x9A0u)        /* chosen */ \
        routine(qzColorTintVtxRgb, 0xC00u)      /* chosen */ \
        routine(qzColorTintVtxHsv, 0xE00u)      /* chosen */ \
        routine(qzColorModulateVtxRgb, 0x1080u) /* chosen */ \
        routine(qzColorModulateVtxHsv, 0x1200u) /* chosen */ \
        routine(qzColorTintTexRgb, 0x1400u)     /* chosen */ \
        routine(qzColorTintTexHsv, 0x1800u)     /* chosen */ \
        routine(qzColorModulateTexRgb, 0x1B00u) /* chosen */ \
        routine(qzColorModulateTexHsv, 0x1D80u) /* chosen */
KIT_DECLARE_ROUTINES(COLOUR_GRADING_ROUTINES)

namespace game::engine::colour_grading {

KIT_MODULE_ROUTINES(routines, COLOUR_GRADING_ROUTINES)
constexpr uint32_t code_bytes = 0x2000;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define COLOUR_GRADING_EXPORTS(slot)                                             \
    slot(shutdown, qzColorShutdown)                                              \
    slot(tint, qzColorTint) /* (s32 mode, f32 x, y, z) */                        \
    slot(modulate, qzColorModulate) /* (s32 mode) */                             \
    slot(set_target, qzColorSetTarget) /* (s32 mode, f32 a, b, c) */             \
    slot(tint_model, qzColorTintModel) /* (u16 model id, f32 r, g, b, factor) */
KIT_MODULE_EXPORTS(COLOUR_GRADING_EXPORTS)

/// GMGR's slot that waits for the graphics task in flight.
constexpr uint32_t gmgr_wait_task_slot = 29;

/// The module's cells, as offsets in its image: initialised data from 0x2000,
/// zero-initialised data (QzColorState) from 0x2020.
namespace state {
constexpr uint32_t byte_scale = 0x2000;        // f64: a colour byte's full intensity (vertex HSV passes)
constexpr uint32_t field_scale = 0x2008;       // f64: a 5-bit texel field's full intensity (texel HSV passes)
constexpr uint32_t grey_threshold = 0x2010;    // f32: saturations at or below it convert as grey
constexpr uint32_t intensity16_scale = 0x2014; // f32: full intensity of a 16-bit intensity texel
constexpr uint32_t data_end = 0x2020;
constexpr uint32_t target0 = 0x2020; // 3 x f32: red, green, blue
constexpr uint32_t target1 = 0x202C; // 3 x f32: hue, saturation, value
constexpr uint32_t gmgr = 0x2038;    // u32: GMGR's export table
constexpr uint32_t bss_end = 0x2040;
} // namespace state

/// The console vertex as the passes read and rewrite it (16 bytes).
namespace vertex {
constexpr uint32_t bytes = 16;
constexpr uint32_t flag = 6;   // u16: 0 takes the cubed factor
constexpr uint32_t red = 12;   // byte
constexpr uint32_t green = 13; // byte
constexpr uint32_t blue = 14;  // byte
} // namespace vertex

/// The fields of a loaded terrain chunk ('QZCT') the scene passes read.
namespace chunk_colours {
constexpr uint32_t vertices = 0x00;     // u32
constexpr uint32_t vertex_count = 0x04; // u16
constexpr uint32_t weight = 0x28;       // f32
} // namespace chunk_colours

/// The fields of a loaded model (QzModel) the scene passes and the model tint read.
namespace model_colours {
constexpr uint32_t weight = 0x14;       // f32
constexpr uint32_t vertices = 0x18;     // u32: the block, its vertex area first
constexpr uint32_t vertex_count = 0x1C; // u16
} // namespace model_colours

/// Texel format codes of the texel passes.
namespace texel_format {
constexpr int32_t intensity = 1;
constexpr int32_t intensity_alpha = 2;
constexpr int32_t rgba5551 = 4;
} // namespace texel_format

} // namespace game::engine::colour_grading
