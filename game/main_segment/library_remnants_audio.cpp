// The audio library's filter-header initialiser, run first by every filter's constructor.
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace library_remnants_audio_cpp {

using namespace game::main_segment;

// Writes the six header fields, 0x14 bytes in all, into the record at the first argument. Whatever
// a filter keeps behind them is left untouched, so its own constructor has to fill that.
TRELIC_FUNC void alFilterNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord filter(rdram, args.word(0));
    // Cleared along with inp and outp, so the caller need not zero these fields beforehand.
    filter.set_u32(audio_filter::source, 0);
    filter.set_u32(audio_filter::handler, args.word(1));
    filter.set_u32(audio_filter::set_param, args.word(2));
    filter.set_u16(audio_filter::inp, 0);
    filter.set_u16(audio_filter::outp, 0);
    filter.set_s32(audio_filter::type, args.signed_word(3));
}

} // namespace library_remnants_audio_cpp
