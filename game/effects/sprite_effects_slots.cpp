// The sprite slots: finding a free one, initialising it by type, its matrix and its keys.
// Every export ignores slot 0xFF, so callers may pass a failed search on unchecked.
#include <algorithm>

#include "game/effects/sprite_effects.h"
#include "game/engine/math/float_matrices.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace sprite_effects_slots_cpp {

using namespace game::effects::sprite_effects;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
using Prototype = kit::ArgumentLayout::Prototype;

// A slot's life runs through these routines: a search returns a free index, qzFxfxInitSlot claims
// it and fills in defaults, and the matrix and parameter setters then adjust the record. The
// active byte alone decides whether a slot is taken, and it is also cleared by the drawing code
// when the sprite expires. A caller holding an index across frames should therefore check it with
// qzFxfxGetType, although a reused slot can report the same type again.
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint16_t no_texture = 0xFFF;

kit::GuestRecord sprite_record(uint8_t* rdram, uint32_t slot) {
    return module.record(rdram, state::sprites + slot * sprite::bytes);
}

TRELIC_FUNC void qzFxfxGetType(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slot = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = sprite_record(rdram, slot);
    // The type byte stays in the record after a sprite expires, so active has to be tested first.
    kit::return_unsigned(ctx, s.u8(sprite::active) != 0 ? s.u8(sprite::type) : sprite::no_type);
}

// For types 6 and 7 the rotation part is overwritten at each draw, so the translation is what
// lasts; size belongs in key 3.
TRELIC_FUNC void qzFxfxSetMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t slot = args.word(0);
    if (slot == no_slot) {
        return;
    }
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::copy,
                    {sprite_record(rdram, slot).field_address(sprite::matrix), args.word(1)});
}

// Reads key and value pairs until a key it does not know. Floats arrive as doubles, as C passes
// them to variadic functions, and each key must be followed by exactly the values it expects or
// the rest of the list is misread.
TRELIC_FUNC void qzFxfxSetParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    const uint32_t slot = args.word();
    if (slot == no_slot) {
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    const kit::GuestRecord s = sprite_record(rdram, slot);
    bool textured = false;
    for (;;) {
        const auto k = static_cast<int16_t>(args.word() & 0xFFFFu);
        switch (k) {
        case key::lifetime: s.set_f32(sprite::lifetime, static_cast<float>(args.double_precision())); break;
        case key::size: {
            // The order of keys matters: the textured factor applies only if a texture key came
            // earlier in this same call. A texture set by a previous call does not count.
            const float factor = cells.f32(textured ? state::textured_size_scale : state::size_scale);
            float largest = 0.0f;
            for (uint32_t c = 0; c < 3; ++c) {
                const auto value = static_cast<float>(args.double_precision());
                s.set_f32(sprite::size + 4 * c, value);
                s.set_f32(sprite::scale + 4 * c, value * factor);
                // Taking the first value as it is lets the maximum work for negative sizes too.
                // The radius comes from the unscaled values: sizes 2, 5 and 3 give 5.
                largest = c == 0 ? value : std::max(largest, value);
            }
            s.set_f32(sprite::radius, largest);
            break;
        }
        case key::alpha_factor: s.set_f32(sprite::alpha_factor, static_cast<float>(args.double_precision())); break;
        case key::texture: {
            const auto id = static_cast<uint16_t>(args.word());
            // Naming a texture switches the factor even if its asset is not available, in which
            // case the sprite is stored as untextured. A later 0xFFF in the list does not switch
            // it back.
            textured = textured || id != no_texture;
            const bool loaded = id != no_texture && kit::engine_asset_get(rdram, ctx, texture_type, id) != 0;
            s.set_u16(sprite::texture, loaded ? id : no_texture);
            break;
        }
        case key::active: s.set_u8(sprite::active, static_cast<uint8_t>(args.word())); break;
        // Although it is passed with a slot, this flag stops ageing for all ten sprites. With slot
        // 0xFF the call has already returned and the flag is unchanged.
        case key::frozen: cells.set_u8(state::frozen, static_cast<uint8_t>(args.word())); break;
        default: // 0 or any key the module does not handle ends the list
            return;
        }
    }
}

// The result reports whether the type is a known one, not whether the slot was claimed: other
// types return 0 but leave it active.
TRELIC_FUNC void qzFxfxInitSlot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t slot = args.word(0);
    const auto type = static_cast<uint8_t>(args.word(1));
    if (slot == no_slot) {
        kit::return_signed(ctx, 0);
        return;
    }
    const kit::GuestRecord s = sprite_record(rdram, slot);
    // Clears all 37 words, including the age and the per-frame marks, so a slot reused within a
    // frame does not draw with its former sprite's vertices.
    for (uint32_t b = 0; b < sprite::bytes; b += 4) {
        s.set_u32(b, 0);
    }
    s.set_u8(sprite::type, type);
    // Type 0xFF serves to free a slot: the clearing above has already set active to 0.
    if (type == sprite::no_type) {
        kit::return_signed(ctx, 1);
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    s.set_f32(sprite::lifetime, 1.0f);
    s.set_f32(sprite::radius, 0.5f);
    for (uint32_t c = 0; c < 3; ++c) {
        s.set_u32(sprite::scale + 4 * c, cells.u32(state::initial_scale));
        s.set_f32(sprite::size + 4 * c, 1.0f);
    }
    s.set_f32(sprite::alpha_factor, 1.0f);
    s.set_u16(sprite::texture, no_texture);
    for (uint32_t c = 0; c < 4; ++c) {
        s.set_u8(sprite::colour + c, 255);
    }
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::identity, {s.field_address(sprite::matrix)});
    s.set_u8(sprite::active, 1);
    // The type's own lifetime replaces the 1.0 set above, so a caller's key 1 has to come after
    // this call.
    if (type == sprite::upright_type) {
        s.set_u8(sprite::draw_mode, sprite::turn_about_z);
        s.set_u32(sprite::lifetime, cells.u32(state::type_6_lifetime));
        kit::return_signed(ctx, 1);
    } else if (type == sprite::facing_type) {
        s.set_u8(sprite::draw_mode, sprite::camera_rotation);
        s.set_u32(sprite::lifetime, cells.u32(state::type_7_lifetime));
        kit::return_signed(ctx, 1);
    } else {
        // Active but never drawn: it ages and expires all the same.
        kit::return_signed(ctx, 0);
    }
}

// Returns the lowest free index without reserving it, so a second search before qzFxfxInitSlot
// gives the same slot.
TRELIC_FUNC void qzFxfxFindFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t i = 0; i < state::sprite_count; ++i) {
        if (sprite_record(rdram, i).u8(sprite::active) == 0) {
            kit::return_unsigned(ctx, i);
            return;
        }
    }
    kit::return_unsigned(ctx, no_slot);
}

} // namespace sprite_effects_slots_cpp
