// Track and arena numbers: an index picks its number from the module's tables (clamped to
// the table), and a number gives back the first index holding it (0 when none does).
#include "game/kit/guest_arguments.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace scene_numbers_cpp {

using namespace game::world::scene;
namespace kit = game::kit;

// The clamp works on the signed argument, so a negative index reads the first entry and one past
// the end reads the last: with a count of 5, index 7 becomes 4 and reads the word at table + 16.
// It needs a count of at least 1.
void number_for_index(uint8_t* rdram, trelic_context* ctx, uint32_t table, int32_t count) {
    int32_t index = kit::Arguments(rdram, ctx).signed_word(0);
    index = index < 0 ? 0 : (index >= count ? count - 1 : index);
    kit::return_unsigned(ctx, module.cells(rdram).u32(table + 4 * static_cast<uint32_t>(index)));
}

// Searches upward from entry 0, so a number stored twice gives its lower index. A result of 0
// stands both for a match in the first entry and for no match, so a caller that must tell them
// apart has to compare the first entry itself.
void index_of_number(uint8_t* rdram, trelic_context* ctx, uint32_t table, uint32_t count) {
    const uint32_t number = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t i = 0; i < count; ++i) {
        if (s.u32(table + 4 * i) == number) {
            kit::return_unsigned(ctx, i);
            return;
        }
    }
    kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void scen_trackForIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    number_for_index(rdram, ctx, state::track_numbers, track_count);
}

TRELIC_FUNC void scen_arenaForIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    number_for_index(rdram, ctx, state::arena_numbers, arena_count);
}

TRELIC_FUNC void scen_indexOfTrack(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    index_of_number(rdram, ctx, state::track_numbers, track_count);
}

TRELIC_FUNC void scen_indexOfArena(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    index_of_number(rdram, ctx, state::arena_numbers, arena_count);
}

} // namespace scene_numbers_cpp
