#pragma once
// What UPFX's routines share: the neighbours' slot names, the entry's three records and
// the camera set-up that trail and path drawing make alike.
#include <cstdint>

#include "game/effects/particle_effects.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"

namespace game::effects::particle_effects {

namespace fmtx_slot = engine::float_matrices::slot;
namespace fvec_slot = engine::vectors::slot;
namespace math_slot = engine::scalar_math::slot;
namespace dgeo_slot = engine::frame_vertices::slot;
namespace stat_slot = engine::render_state::slot;
namespace gmgr_slot = engine::graphics_manager::slot;
namespace chan_slot = engine::view_channels::slot;
namespace cbck_slot = engine::callback_lists::slot;
namespace tseq_slot = engine::texture_sequences::slot;

/// The keys of qzChanGet this module reads.
namespace channel_key {
constexpr uint32_t projection = 1;
constexpr uint32_t view = 2;
constexpr uint32_t camera = 3;
constexpr uint32_t viewport = 5;
constexpr uint32_t callback_list = 6;
} // namespace channel_key

/// The three records of an entry; the spawn data is read only for trails.
struct EntryRecords {
    kit::GuestRecord entry;
    kit::GuestRecord effect;
    kit::GuestRecord emitter;
};

inline kit::GuestRecord entry_record(uint8_t* rdram, int32_t index) {
    return {rdram, module.cells(rdram).u32(state::table) + static_cast<uint32_t>(index) * entry::size};
}

inline EntryRecords records_of(uint8_t* rdram, int32_t index) {
    const kit::GuestRecord e = entry_record(rdram, index);
    return {e, {rdram, e.u32(entry::effect)}, {rdram, e.u32(entry::emitter)}};
}

/// Reads a channel's property into `out` (key 0 closes the list).
inline void channel_get(uint8_t* rdram, trelic_context* ctx, uint32_t channel, uint32_t key, uint32_t out) {
    neighbours.call(rdram, ctx, state::channels, chan_slot::get, {channel, key, out, 0});
}

/// The camera of a drawing emitter: for 3D, R (the emitter's inverse world matrix times
/// the camera) and the camera; for the screen, the projection P and the viewport.
/// Lives in the caller's guest frame.
struct DrawCamera {
    uint32_t camera = 0;     // f32[16]: key 3, row 3 the camera position
    uint32_t relative = 0;   // f32[16]: R
    uint32_t projection = 0; // f32[16]: P
    uint32_t viewport = 0;   // s32 x4: x min, x max, y min, y max
    float view_width = 0.0f;
    float view_height = 0.0f;
};

/// Step 2 of both drawings: reads the channel's camera and builds R (3D) or P (screen,
/// switching the depth source to the primitive depth).
DrawCamera set_up_camera(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame, uint32_t channel,
                         const kit::GuestRecord& effect, const kit::GuestRecord& emitter);

/// The distance cull and fade of both drawings: the fade factor and the unit view vector
/// (written to `view`), or nothing when the emitter is nearer than `near` or beyond its
/// far distance (a screen emitter then switches back to the pixel depth).
struct DistanceFade {
    bool drawn;
    float fade;
};
DistanceFade distance_fade(uint8_t* rdram, trelic_context* ctx, const DrawCamera& camera,
                           const kit::GuestRecord& effect, const kit::GuestRecord& emitter, float near,
                           float fade_start, uint32_t view);

/// The texture choice of both drawings (before the render-state bits): the fixed texture,
/// the sequence's current frame or, with per-sprite frames, nothing fixed; sets the
/// environment alpha from the frame progress when the options ask. Returns whether each
/// sprite takes its own frame, and the texture otherwise.
struct TextureChoice {
    bool per_sprite;
    uint32_t texture;
};
TextureChoice choose_texture(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& emitter);

/// The texture of sprite k under a choice.
uint32_t sprite_texture(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& emitter,
                        const TextureChoice& choice, uint32_t k);

/// A screen sprite: projects `world_point` with P and draws the rectangle of extents
/// scale x and scale z times `size_pixels(inverse w)`; false when it lay wholly outside.
struct ScreenSprite {
    uint32_t world_point; // f32 x3, scratch of the caller's frame
    float size;           // in world units: half the sprite's width at the projection's scale
    uint32_t texture;
    int32_t colour[4];
    float depth_scale;
    bool inverse_w_band; // paths: no division while w lies in the module's band
};
void draw_screen_sprite(uint8_t* rdram, trelic_context* ctx, const DrawCamera& camera, const kit::GuestRecord& effect,
                        const kit::GuestRecord& emitter, const ScreenSprite& sprite, uint32_t scratch);

} // namespace game::effects::particle_effects
