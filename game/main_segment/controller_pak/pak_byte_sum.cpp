// The plain byte sum the pak code keeps beside its other checksums.
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

TRELIC_FUNC void __osSumcalc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord bytes(rdram, args.word(0));
    const int32_t length = args.signed_word(1);
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i) {
        sum += bytes.u8(static_cast<uint32_t>(i));
    }
    game::kit::return_unsigned(ctx, sum & 0xFFFFu);
}
