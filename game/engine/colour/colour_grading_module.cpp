// COLR's start and stop, its targets, and the passes over every loaded terrain chunk and
// model: each waits first for the graphics task in flight, whose RSP reads the vertices.
// Textures carry no colour weight in their records here, so the scene passes leave them alone.
#include "game/engine/colour/colour_grading_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::colour_grading {

const kit::GuestModule module(kit::four_cc("COLR"), routines(), code_bytes, exports);

namespace {
// GMGR's export table is kept in the state::gmgr cell, through which wait_for_graphics_task makes
// its call.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("GMGR"), state::gmgr}};
} // namespace

// This must stay below `module`, which it takes as an argument: globals of one source file that
// are initialised at run time are set up in the order of their definitions.
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::colour_grading

namespace colour_grading_module_cpp {

using namespace game::engine::colour_grading;
namespace kit = game::kit;


/// A vertex-carrying asset type and where its records keep their colours.
struct VertexAssets {
    // The type is the code under which the engine's asset services are asked; the other three are
    // byte offsets into one of its records.
    uint32_t type;
    uint32_t weight;
    uint32_t vertices;
    uint32_t vertex_count;
};

// A type added here joins both the scene tint and the scene modulation. Its record must hold the
// weight as an f32, the vertex address as a u32 and the count as a u16, since
// for_each_weighted_record reads them at those widths.
constexpr VertexAssets vertex_assets[] = {
    {kit::four_cc("QZCT"), chunk_colours::weight, chunk_colours::vertices, chunk_colours::vertex_count},
    {kit::four_cc("QZMD"), model_colours::weight, model_colours::vertices, model_colours::vertex_count},
};

// The call goes through the handle that qzColorInit acquires, so no pass may run before it.
void wait_for_graphics_task(uint8_t* rdram, trelic_context* ctx) {
    neighbours.call(rdram, ctx, state::gmgr, gmgr_wait_task_slot);
}

// Three consecutive floats are read, 12 bytes from the cell: the first target fills 0x2020 to
// 0x202B and the second begins at 0x202C.
Triple target(uint8_t* rdram, uint32_t cell) {
    const kit::GuestRecord s = module.cells(rdram);
    return {s.f32(cell), s.f32(cell + 4), s.f32(cell + 8)};
}

/// Calls `pass` for every loaded record with a colour weight other than 0.0, with its
/// vertices, count and weight.
template <typename Pass>
void for_each_weighted_record(uint8_t* rdram, trelic_context* ctx, Pass pass) {
    for (const VertexAssets& assets : vertex_assets) {
        const uint32_t n = kit::engine_asset_count(rdram, ctx, assets.type);
        for (uint32_t id = 0; id < n; ++id) {
            const uint32_t record = kit::engine_asset_get(rdram, ctx, assets.type, id);
            if (record == 0) {
                // An id without a record is passed over and does not end the walk, so later ids
                // are still reached.
                continue;
            }
            const kit::GuestRecord r(rdram, record);
            const float w = r.f32(assets.weight);
            // Both callers compute factors of exactly 1.0 from a weight of 0 and finite inputs, so
            // the guest call is spared for such records.
            if (w == 0.0f) {
                continue;
            }
            pass(r.u32(assets.vertices), r.u16(assets.vertex_count), w);
        }
    }
}

TRELIC_FUNC void qzColorInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    // This fills the cell that wait_for_graphics_task calls through; qzColorShutdown gives the
    // handle back.
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzColorShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzColorSetTarget(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const int32_t mode = args.signed_word();
    // Each read advances the list, so the reads stay separate statements in parameter order.
    // Written inside one call's argument list, their order would not be fixed by C++.
    const float a = args.single();
    const float b = args.single();
    const float c = args.single();
    // Modes 0 and 1 are the values on which setting, tinting and modulating all agree: 0 is red,
    // green, blue and 1 is hue, saturation, value.
    const uint32_t cell = mode == 1 ? state::target1 : state::target0;
    const kit::GuestRecord s = module.cells(rdram);
    s.set_f32(cell, a);
    s.set_f32(cell + 4, b);
    s.set_f32(cell + 8, c);
}

TRELIC_FUNC void qzColorTint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const int32_t mode = args.signed_word();
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    // The target is read at the time of the call, so qzColorSetTarget has to run first with the
    // same mode. It goes ahead of the three strengths, the order in which qzColorTintScene reads
    // them.
    const Triple t = target(rdram, mode == 1 ? state::target1 : state::target0);
    module.call(kit::GuestCall(rdram, ctx)
                    .signed_word(mode)
                    .single(t[0])
                    .single(t[1])
                    .single(t[2])
                    .single(x)
                    .single(y)
                    .single(z),
                qzColorTintScene_offset);
}

// The colour comes in as arguments and the stored targets are neither read nor changed, so a
// caller can tint towards another colour without disturbing them.
TRELIC_FUNC void qzColorTintScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const int32_t mode = args.signed_word();
    const float t0 = args.single();
    const float t1 = args.single();
    const float t2 = args.single();
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    // One wait ahead of the loop covers every record, since the passes rewrite the vertices in
    // place.
    wait_for_graphics_task(rdram, ctx);
    const uint32_t pass = module.address_of(mode == 0 ? qzColorTintVtxRgb_offset : qzColorTintVtxHsv_offset);
    for_each_weighted_record(rdram, ctx, [&](uint32_t vertices, uint32_t count, float w) {
        // The strength is scaled by the asset's weight and turned into a factor that falls from
        // 1.0: strength 0.5 at weight 0.5 gives 0.75, strength 1 at weight 1 gives 0. Nothing is
        // clamped, so a product above 1 gives a negative factor.
        const float fx = 1.0f - x * w;
        const float fy = 1.0f - y * w;
        const float fz = 1.0f - z * w;
        kit::GuestCall(rdram, ctx)
            .word(vertices)
            .word(count)
            .single(t0)
            .single(t1)
            .single(t2)
            .single(fx)
            .single(fy)
            .single(fz)
            .call(pass);
    });
}

TRELIC_FUNC void qzColorModulate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t mode = kit::Arguments(rdram, ctx).signed_word(0);
    // The target is copied once, so all the records of this call use the same three values.
    const Triple c = target(rdram, mode != 0 ? state::target1 : state::target0);
    wait_for_graphics_task(rdram, ctx);
    const uint32_t pass = module.address_of(mode == 0 ? qzColorModulateVtxRgb_offset : qzColorModulateVtxHsv_offset);
    for_each_weighted_record(rdram, ctx, [&](uint32_t vertices, uint32_t count, float w) {
        // The weight moves each factor from 1.0 towards the target: a target of 0.5 gives 0.75 at
        // weight 0.5 and 0.5 itself at weight 1. A target of 1.0 leaves the factor at 1.0 for any
        // finite weight.
        const float f0 = 1.0f - w * (1.0f - c[0]);
        const float f1 = 1.0f - w * (1.0f - c[1]);
        const float f2 = 1.0f - w * (1.0f - c[2]);
        kit::GuestCall(rdram, ctx).word(vertices).word(count).single(f0).single(f1).single(f2).call(pass);
    });
}

TRELIC_FUNC void qzColorTintModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    // Only the low 16 bits name the model, so 0x10005 asks for model 5.
    const uint32_t id = args.word() & 0xFFFFu;
    const float r = args.single();
    const float g = args.single();
    const float b = args.single();
    const float factor = args.single();
    const uint32_t model = kit::engine_asset_get(rdram, ctx, kit::four_cc("QZMD"), id);
    // The test comes before the wait, so a model that isn't loaded costs no stall.
    if (model == 0) {
        return;
    }
    wait_for_graphics_task(rdram, ctx);
    const kit::GuestRecord m(rdram, model);
    // The model's own weight is not consulted, so a model that the scene passes skip for a weight
    // of 0 is tinted here. The factor goes to the pass as given, without the `1 - strength *
    // weight` step: a scene strength of 0.25 at weight 1 corresponds to a factor of 0.75.
    module.call(kit::GuestCall(rdram, ctx)
                    .word(m.u32(model_colours::vertices))
                    .word(m.u16(model_colours::vertex_count))
                    .single(r)
                    .single(g)
                    .single(b)
                    .single(factor)
                    .single(factor)
                    .single(factor),
                qzColorTintVtxRgb_offset);
}

} // namespace colour_grading_module_cpp
