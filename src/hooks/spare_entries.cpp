/*
 * Each entry runs the translated-function prologue and then leaves its result in r2, the register
 * that callers read as v0.
 */
#include "qev/hooks/spare_entries.h"

#include "pallix/audio.h"
#include "qev/translated_function.h"

namespace qev {

TRELIC_FUNC void audio_remaining_bytes_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ctx->r2 = static_cast<gpr>(pallix::get_remaining_audio_bytes());
}

TRELIC_FUNC void one_result_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ctx->r2 = 1;
}

} // namespace qev
