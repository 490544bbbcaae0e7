// The cheat list's item handlers: the list switch, which shows cheats 1..8 or 9..18 and keeps
// every cheat item's state in step with its revealed flag every frame (so a cheat revealed
// while the page is open turns selectable at once), and one value stepper per cheat. The
// values live in main data, where the race modules read them; the eight word values are
// stored out of list order. Cheats 4, 5, 6, 7 and 11 are the option rows of the entry handlers.
#include "game/engine/audio/emitters.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_cheat_items_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace emit_slot = game::engine::emitters::slot;

constexpr int32_t first_cheat_item = 2;  // cheat 1
constexpr int32_t first_list1_item = 10; // cheat 9
constexpr int32_t item_end = 20;
constexpr int32_t last_list = 1;

void step_word(uint8_t* rdram, trelic_context* ctx, uint32_t value, int32_t maximum) {
    module.call(rdram, ctx, slct_stepValueFromInput_offset, {value, 0, static_cast<uint32_t>(maximum)});
}
/// Cheat `cheat` (9..18): its byte of the ten in list order.
void step_byte(uint8_t* rdram, trelic_context* ctx, uint32_t cheat, int32_t maximum) {
    constexpr uint32_t first_byte_cheat = 9;
    module.call(rdram, ctx, slct_stepByteFromInput_offset,
                {globals::cheat_bytes + cheat - first_byte_cheat, 0, static_cast<uint32_t>(maximum)});
}

TRELIC_FUNC void slct_stepCheatList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t list_page = module.address_of(state::cheat_list_page);
    module.call(rdram, ctx, slct_stepValueFromInput_offset, {list_page, 0, static_cast<uint32_t>(last_list)});
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t list = s.s32(state::cheat_list_page);
    if (list != 0 && list != last_list) {
        // The states wait for the next call, which shows list 0.
        s.set_s32(state::cheat_list_page, 0);
        return;
    }
    const uint32_t entry = page_entry(rdram, image_page(state::cheat_page));
    for (int32_t k = first_cheat_item; k < item_end; ++k) {
        const bool on_show = (k >= first_list1_item) == (list == last_list);
        int16_t value = item::skipped;
        if (on_show) {
            const uint32_t flag = globals::cheat_revealed_flags + static_cast<uint32_t>(k - first_cheat_item);
            value = kit::guest_u8(rdram, flag) != 0 ? item::selectable : item::hidden;
        }
        set_item_state(rdram, entry, k, value);
    }
}

TRELIC_FUNC void slct_stepCheat1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_word(rdram, ctx, globals::cheat_word_cd74, 7);
}

TRELIC_FUNC void slct_stepCheat2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_word(rdram, ctx, globals::cheat_word_cd84, 3);
}

TRELIC_FUNC void slct_stepCheat3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_word(rdram, ctx, globals::cheat_word_cd7c, 3);
}

TRELIC_FUNC void slct_stepCheat8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_word(rdram, ctx, globals::cheat_word_cd88, 3);
}

TRELIC_FUNC void slct_stepCheat9(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_byte(rdram, ctx, 9, 1);
}

TRELIC_FUNC void slct_stepCheat10(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_byte(rdram, ctx, 10, 2);
}

TRELIC_FUNC void slct_stepCheat12(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_byte(rdram, ctx, 12, 6);
}

TRELIC_FUNC void slct_stepCheat13(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_byte(rdram, ctx, 13, 4);
}

TRELIC_FUNC void slct_stepCheat14(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_byte(rdram, ctx, 14, 1);
}

TRELIC_FUNC void slct_stepCheat15(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_byte(rdram, ctx, 15, 2);
}

TRELIC_FUNC void slct_stepCheat16(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // 0 is no sound and n sound n - 1 of the emitter module's list, asked for at every call.
    const uint32_t count = slot_call(rdram, ctx, slot_words::emitters, emit_slot::get_sound_count).v0;
    step_byte(rdram, ctx, 16, static_cast<int32_t>(count));
}

TRELIC_FUNC void slct_stepCheat17(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_byte(rdram, ctx, 17, 1);
}

TRELIC_FUNC void slct_stepCheat18(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_byte(rdram, ctx, 18, 2);
}

static_assert(emit_slot::get_sound_count == 31);
static_assert(globals::cheat_bytes + 7 == globals::sound_cheat && globals::cheat_bytes + 2 == globals::cheat_byte_cc96);

} // namespace selection_cheat_items_cpp
