// Dropping every queued event of one sound state when its sound ends, so that a
// late decay or stop cannot touch the voice after it was given back.
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/register_convention.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace sound_player_event_removal_cpp {

using namespace game::audio_library;
using game::kit::GuestCall;
using game::kit::GuestRecord;

TRELIC_FUNC void _removeEvents(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Its only caller hands the queue in s2 and the sound state in s3.
    const uint32_t queue = game::kit::register_word(ctx, game::kit::Gpr::s2);
    const uint32_t state = game::kit::register_word(ctx, game::kit::Gpr::s3);

    const uint32_t mask = GuestCall(rdram, ctx).signed_word(interrupts_masked).call(osSetIntMask_trelic).v0;
    const uint32_t free_head = queue + al_event_queue::free_list;
    uint32_t item = GuestRecord(rdram, queue + al_event_queue::alloc_list).u32(al_link::next);
    while (item != 0) {
        const GuestRecord current(rdram, item);
        const uint32_t following = current.u32(al_link::next);
        if (current.u32(al_event_item::event + al_sndp_event::state) == state) {
            // The later events keep their times.
            if (following != 0) {
                const GuestRecord next(rdram, following);
                next.set_u32(al_event_item::delta,
                             next.u32(al_event_item::delta) + current.u32(al_event_item::delta));
            }
            unlink(rdram, item);
            link_after(rdram, item, free_head);
        }
        item = following;
    }
    GuestCall(rdram, ctx).word(mask).call(osSetIntMask_trelic);
}

} // namespace sound_player_event_removal_cpp
