/*
 * Splices elements into and out of doubly linked lists in guest memory by rewriting the
 * neighbours' links. The guest entries only unpack their arguments and call the host functions, so
 * both routes behave alike.
 */
#include "game/main_segment/audio_library/audio_lists.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::audio_library {

void link_after(uint8_t* rdram, uint32_t element, uint32_t after) {
    const kit::GuestRecord link(rdram, element);
    const kit::GuestRecord to(rdram, after);
    // Read before it is overwritten below. Linking B after A in the list A, C gives B the next C
    // and prev A, then C the prev B and A the next B.
    const uint32_t following = to.u32(al_link::next);
    link.set_u32(al_link::next, following);
    link.set_u32(al_link::prev, after);
    if (following != 0) {
        kit::GuestRecord(rdram, following).set_u32(al_link::prev, element);
    }
    to.set_u32(al_link::next, element);
}

void unlink(uint8_t* rdram, uint32_t element) {
    const kit::GuestRecord link(rdram, element);
    const uint32_t following = link.u32(al_link::next);
    const uint32_t preceding = link.u32(al_link::prev);
    // The last element has no follower, so there is no back link to mend.
    if (following != 0) {
        kit::GuestRecord(rdram, following).set_u32(al_link::prev, preceding);
    }
    if (preceding != 0) {
        kit::GuestRecord(rdram, preceding).set_u32(al_link::next, following);
    }
}

} // namespace game::audio_library

TRELIC_FUNC void alUnlink(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::audio_library::unlink(rdram, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void alLink(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    game::audio_library::link_after(rdram, args.word(0), args.word(1));
}
