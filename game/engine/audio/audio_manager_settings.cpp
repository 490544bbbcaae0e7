// AMGR's exports besides the shutdown: the heap size, the callback lists, the four
// shared settings, the reverb's parameters through the synthesizer, and the halt.
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/engine/audio/audio_manager_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace audio_manager_settings_cpp {

using namespace game::engine::audio_manager;
namespace kit = game::kit;

namespace {

// Both indices count from zero and the upper bounds are exclusive. They are taken as signed, so a
// negative word from the caller is refused instead of becoming a huge offset. The two reverb
// parameter routines below check this before they do any arithmetic with the pair.
bool in_section_range(int32_t section, int32_t parameter) {
    return section >= 0 && section < synthesizer::effect_sections && parameter >= 0 &&
           parameter < synthesizer::section_parameters;
}

/// Stores the word at `cell` through the pointer in a0.
void copy_out(uint8_t* rdram, trelic_context* ctx, uint32_t cell) {
    // The word moves as raw bits, so the same helper serves the float cells and the integer mode
    // without conversion. The result goes to guest memory, so a0 must hold a writable guest
    // address.
    kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0)) = module.cells(rdram).u32(cell);
}

} // namespace

// The size is worked out in qzAudioMgrEntry only when the parameter block gives neither an address
// nor a size. With an address given, this returns the block's own size field, even if that is 0.
TRELIC_FUNC void qzAudioMgrGetHeapSize(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, module.cells(rdram).u32(state::heap_size));
}

TRELIC_FUNC void qzAudioMgrNoop2(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void qzAudioMgrNoop3(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

// 1 picks the built list, 2 the done list, and any other number gives 0. Entry creates both lists
// as soon as one capacity is nonzero, so capacities 0 and 8 still give two lists.
TRELIC_FUNC void qzAudioMgrGetCallbackList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t which = kit::Arguments(rdram, ctx).signed_word(0);
    const kit::GuestRecord s = module.cells(rdram);
    kit::return_unsigned(ctx, which == 1 ? s.u32(state::built_callbacks)
                              : which == 2 ? s.u32(state::done_callbacks)
                                           : 0);
}

// The value is stored as given, with no clamping; Entry starts it at 1.0.
TRELIC_FUNC void qzAudioMgrSetSfxVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_f32(state::sfx_volume, kit::Arguments(rdram, ctx).single(0));
}

TRELIC_FUNC void qzAudioMgrGetSfxVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    copy_out(rdram, ctx, state::sfx_volume);
}

TRELIC_FUNC void qzAudioMgrSetMusicVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_f32(state::music_volume, kit::Arguments(rdram, ctx).single(0));
}

TRELIC_FUNC void qzAudioMgrGetMusicVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    copy_out(rdram, ctx, state::music_volume);
}

// Any word is accepted; Entry starts the mode at 2.
TRELIC_FUNC void qzAudioMgrSetOutputMode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::output_mode, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzAudioMgrGetOutputMode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    copy_out(rdram, ctx, state::output_mode);
}

// Only the cell changes here, with no call to the synthesizer. Entry starts it at 0.0, unlike the
// two volumes.
TRELIC_FUNC void qzAudioMgrSetFxLevel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_f32(state::fx_level, kit::Arguments(rdram, ctx).single(0));
}

TRELIC_FUNC void qzAudioMgrGetFxLevel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    copy_out(rdram, ctx, state::fx_level);
}

// The effect cell holds the reference that qzAudioMgrInit got from alSynGetFXRef, so this reads
// the first word of that record and needs Init to have run.
TRELIC_FUNC void qzAudioMgrGetFxWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::guest_word(rdram, module.cells(rdram).u32(state::effect)));
}

TRELIC_FUNC void qzAudioMgrSetFxParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t section = args.signed_word(0);
    const int32_t parameter = args.signed_word(1);
    // A pair out of range is dropped silently, before the synthesizer is touched.
    if (!in_section_range(section, parameter)) {
        return;
    }
    kit::GuestStackFrame frame(ctx, 8);
    // alSynSetFXParam takes a pointer to the value, so the third argument is first put into a word
    // of guest stack that must stay reserved until the call returns.
    const uint32_t value = frame.reserve(4);
    kit::guest_word(rdram, value) = args.word(2);
    // Ids run section by section: section 0, parameter 0 gives first_parameter_id, and section 1,
    // parameter 0 lies section_parameters above it. The library takes a 16-bit id, which is
    // sign-extended below to fill its argument word.
    const auto id = static_cast<int16_t>(synthesizer::section_parameters * section + parameter +
                                         synthesizer::first_parameter_id);
    call_at(rdram, ctx, game::audio_library::alSynSetFXParam_address,
            {module.address_of(state::driver), module.cells(rdram).u32(state::effect),
             static_cast<uint32_t>(static_cast<int32_t>(id)), value});
}

TRELIC_FUNC void qzAudioMgrGetFxParamWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t section = args.signed_word(0);
    const int32_t parameter = args.signed_word(1);
    if (!in_section_range(section, parameter)) {
        // A stored word with all bits set reads the same as this refusal.
        kit::return_signed(ctx, -1);
        return;
    }
    // QUIRK: effect +8 + 32 section + 4 parameter, unlike this library's effect record; no module calls it.
    const uint32_t at = module.cells(rdram).u32(state::effect) + synthesizer::effect_section_words +
                        synthesizer::effect_section_stride * static_cast<uint32_t>(section) +
                        4u * static_cast<uint32_t>(parameter);
    // Section 1, parameter 2 reads 8 + 32 + 8 = 48 bytes past the effect's address.
    kit::return_unsigned(ctx, kit::guest_word(rdram, at));
}

// This only raises the flag that qzAudioMgrShutdown also sets as its last step; it neither waits
// for the thread nor frees anything.
TRELIC_FUNC void qzAudioMgrHalt(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::halted, 1);
}

} // namespace audio_manager_settings_cpp
