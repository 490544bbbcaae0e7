// The file reader's start and stop: the entry only registers the file interface, and
// the shutdown has nothing to give back (it holds no module and allocates nothing).
#include "game/front_end/file_reader.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::front_end::file_reader {

const kit::GuestModule module(kit::four_cc("filr"), routines(), code_bytes, exports);

} // namespace game::front_end::file_reader

namespace file_reader_module_cpp {

using game::front_end::file_reader::module;

TRELIC_FUNC void filr_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void filr_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace file_reader_module_cpp
