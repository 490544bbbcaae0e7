// The scheduler's clients, which get a message at every retrace, and its command
// queue, through which tasks arrive.
#include "game/kit/guest_arguments.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "qev/translated_function.h"

namespace scheduler_clients_cpp {

using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::scheduler;

TRELIC_FUNC void osScAddClient(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t sc = args.word(0);
    const uint32_t added = args.word(1);
    guest_word(rdram, added + client::msgQ) = args.word(2);
    guest_word(rdram, added + client::next) = guest_word(rdram, sc + record::clientList);
    guest_word(rdram, sc + record::clientList) = added;
}

TRELIC_FUNC void osScRemoveClient(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t removed = args.word(1);
    // The link that points at the client: the list head, then each client's next.
    uint32_t link = args.word(0) + record::clientList;
    for (uint32_t c = guest_word(rdram, link); c != 0; c = guest_word(rdram, link)) {
        if (c == removed) {
            guest_word(rdram, link) = guest_word(rdram, c + client::next);
            return;
        }
        link = c + client::next;
    }
}

TRELIC_FUNC void osScGetCmdQ(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) + record::cmdQ);
}

TRELIC_FUNC void qzSchedClearClients(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    guest_word(rdram, current_record(rdram) + record::clientList) = 0;
}

} // namespace scheduler_clients_cpp
