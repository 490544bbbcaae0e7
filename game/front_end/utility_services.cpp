// The small services: waiting on timer 0, the game's fatal stop, a compare of flag
// bits for sorting, the u and v words of a texture's transform records, and handing
// out and taking back the file reader module.
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/clock.h"
#include "pallix/errors.h"
#include "qev/translated_function.h"

namespace utility_services_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

constexpr int32_t wait_timer = 0;
/// The exit status of the fatal stop.
constexpr int fatal_status = 1;

double timer_elapsed(uint8_t* rdram, trelic_context* ctx) {
    return kit::GuestCall(rdram, ctx).signed_word(wait_timer).call(game::main_segment::qzTimerElapsed_address).f0_double;
}

TRELIC_FUNC void misc_waitSeconds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float seconds = kit::Arguments(rdram, ctx).single(0);
    const double target = timer_elapsed(rdram, ctx) + static_cast<double>(seconds);
    // Each query is a translated call, so other game threads run while this one waits.
    while (timer_elapsed(rdram, ctx) < target) {
    }
}

TRELIC_FUNC void misc_haltFatal(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
    pallix::fatal_exit(__FILE__, __LINE__, "misc_haltFatal", fatal_status);
}

TRELIC_FUNC void misc_compareFlag(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t mask = args.word(2);
    const uint32_t a = args.word(0) & mask;
    const uint32_t b = args.word(1) & mask;
    int32_t order = 0;
    if (b == 0 && a != 0) {
        order = -1;
    } else if (b != 0 && a == 0) {
        order = 1;
    }
    kit::return_signed(ctx, order);
}

TRELIC_FUNC void misc_setTextureOffset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t code = args.word(1);
    const uint32_t value = args.word(2);
    const uint32_t data = kit::engine_asset_get(rdram, ctx, texture_asset_type, args.word(0));
    if (data == 0) {
        return;
    }
    // Only the characters 'u' and '1' are tested: anything else picks the v word or the second record.
    const uint32_t record = kit::guest_word(
        rdram, data + (kit::guest_u8(rdram, code + 1) == '1' ? texture::first_transform : texture::second_transform));
    if (record == 0) {
        return;
    }
    kit::guest_word(rdram, record + (kit::guest_u8(rdram, code) == 'u' ? texture::transform_u : texture::transform_v)) =
        value;
}

TRELIC_FUNC void misc_acquireFileReader(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::acquire_module(rdram, ctx, file_reader_tag));
}

TRELIC_FUNC void misc_releaseFileReader(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::release_module(rdram, ctx, file_reader_tag);
}

} // namespace utility_services_cpp
