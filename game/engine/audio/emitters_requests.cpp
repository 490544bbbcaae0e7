// Play and stop requests: a play request waits for the next update and voice pass; a
// stop takes the voice at once and frees an emitter that is to be released when done.
// While the module is silenced, play requests are dropped.
#include "game/engine/audio/emitters_calls.h"
#include "qev/translated_function.h"

namespace emitters_requests_cpp {

using namespace game::engine::emitters;
namespace kit = game::kit;

TRELIC_FUNC void qzEmitPlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto h = named_emitter(rdram, kit::Arguments(rdram, ctx).word(0));
    if (!h || module.cells(rdram).s32(state::play_blocked) != 0) {
        return;
    }
    const kit::GuestRecord e(rdram, record_address(rdram, *h));
    if (e.u8(emitter::sound) != no_sound) {
        e.set_s32(emitter::request, request::play);
    }
}

TRELIC_FUNC void qzEmitPlayDelayed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto h = named_emitter(rdram, args.word(0));
    if (!h || module.cells(rdram).s32(state::play_blocked) != 0) {
        return;
    }
    const kit::GuestRecord e(rdram, record_address(rdram, *h));
    e.set_s32(emitter::request, request::play_delayed);
    e.set_s32(emitter::play_delay, args.signed_word(1));
}

TRELIC_FUNC void qzEmitStop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto h = named_emitter(rdram, kit::Arguments(rdram, ctx).word(0));
    if (!h) {
        return;
    }
    const uint32_t at = record_address(rdram, *h);
    module.call(rdram, ctx, qzEmitStopVoice_offset, {at});
    const kit::GuestRecord e(rdram, at);
    e.set_s32(emitter::request, request::none);
    if ((e.u32(emitter::flags) & flag::release_when_done) != 0) {
        module.call(rdram, ctx, qzEmitInitRecord_offset, {at});
    }
}

} // namespace emitters_requests_cpp
