// TEXT's questions about loaded textures: the kind byte, the first scroll record with
// its speeds, and width and height through a key list.
#include "game/engine/textures/texture_binding_calls.h"
#include "game/engine/textures/texture_record.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace texture_binding_queries_cpp {

using namespace game::engine::texture_binding;
namespace kit = game::kit;
namespace tx = game::engine::textures;

namespace {

/// The record of the id argument; 0 for no texture or one not loaded.
uint32_t texture_argument(uint8_t* rdram, uint32_t id_word) {
    const uint32_t id = id_word & 0xFFFFu;
    return id == tx::no_texture ? 0 : texture_of(rdram, id);
}

} // namespace

TRELIC_FUNC void qzTexGetKind(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t texture = texture_argument(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::return_unsigned(ctx, texture != 0 ? kit::GuestRecord(rdram, texture).u8(tx::texture::kind) : 0);
}

TRELIC_FUNC void qzTexGetScroll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t texture = texture_argument(rdram, args.word(0));
    const uint32_t scroll = texture != 0 ? kit::GuestRecord(rdram, texture).u32(tx::texture::scroll_a) : 0;
    if (scroll != 0) {
        const kit::GuestRecord record(rdram, scroll);
        kit::guest_word(rdram, args.word(1)) = record.u32(tx::scroll::speed_s);
        kit::guest_word(rdram, args.word(2)) = record.u32(tx::scroll::speed_t);
    }
    kit::return_unsigned(ctx, scroll);
}

TRELIC_FUNC void qzTexGetInfo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t texture = texture_argument(rdram, args.word(0));
    if (texture == 0) {
        return;
    }
    const kit::GuestRecord record(rdram, texture);
    // Each size key takes two outputs; any other key ends the list.
    for (int word = 1; args.signed_word(word) == info_size_key; word += 3) {
        kit::guest_word(rdram, args.word(word + 1)) = record.u16(tx::texture::width);
        kit::guest_word(rdram, args.word(word + 2)) = record.u16(tx::texture::height);
    }
}

} // namespace texture_binding_queries_cpp
