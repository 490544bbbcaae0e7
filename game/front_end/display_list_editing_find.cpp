// Finding commands in a display list, which ends at its end-of-list command, and
// pointing the list's texture-image command at another image.
#include "game/front_end/display_list_editing.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace display_list_editing_find_cpp {

using namespace game::front_end::display_list_editing;
namespace kit = game::kit;

/// The cached segment's bit: the RDP reads physical addresses.
constexpr uint32_t cached_segment = 0x80000000u;

/// The first command from `list` on whose first word `matches`, or 0 when the list ends
/// first; the end command itself may match.
template <class Matches>
uint32_t find_command(uint8_t* rdram, uint32_t list, Matches matches) {
    for (uint32_t at = list;; at += command::size) {
        const uint32_t first = kit::guest_word(rdram, at + command::first);
        if (matches(first)) {
            return at;
        }
        if (first >> command::opcode_shift == opcode::end_list) {
            return 0;
        }
    }
}

TRELIC_FUNC void dled_findOpcode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t wanted = args.word(1);
    kit::return_unsigned(ctx, find_command(rdram, args.word(0), [wanted](uint32_t first) {
                             return first >> command::opcode_shift == wanted;
                         }));
}

TRELIC_FUNC void dled_findWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t wanted = args.word(1);
    kit::return_unsigned(ctx, find_command(rdram, args.word(0), [wanted](uint32_t first) { return first == wanted; }));
}

TRELIC_FUNC void dled_setTextureImage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t image = args.word(1);
    const uint32_t found =
        module.call(rdram, ctx, dled_findOpcode_offset, {args.word(0), opcode::set_texture_image}).v0;
    if (found != 0) {
        kit::guest_word(rdram, found + command::second) = image - cached_segment;
    }
}

} // namespace display_list_editing_find_cpp
