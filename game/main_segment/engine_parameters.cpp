// Storing and reading the engine parameter table.
#include "game/main_segment/engine_parameters.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

using game::kit::guest_word;

namespace game::main_segment {

uint32_t engine_parameter_word(int32_t key) {
    if (key < engine_parameters::first_key || key > engine_parameters::last_key) {
        return 0;
    }
    return engine_parameters::table + 4 * static_cast<uint32_t>(key - engine_parameters::first_key);
}

} // namespace game::main_segment

namespace engine_parameters_cpp {

using namespace game::main_segment;

TRELIC_FUNC void qzParamsSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // A key of 0 ends the list; so does any key with no word, without storing its value.
    for (int index = 0;; index += 2) {
        const uint32_t address = engine_parameter_word(args.signed_word(index));
        if (address == 0) {
            return;
        }
        guest_word(rdram, address) = args.word(index + 1);
    }
}

TRELIC_FUNC void qzParamGet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // MENDED: keys outside the table read as unset instead of whatever word lies beside it.
    const uint32_t address = engine_parameter_word(game::kit::Arguments(rdram, ctx).signed_word(0));
    game::kit::return_unsigned(ctx, address == 0 ? 0 : guest_word(rdram, address));
}

} // namespace engine_parameters_cpp
