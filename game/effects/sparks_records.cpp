// Sparks started, shown and ended: a start takes the first free record for six updates
// and counts towards the next spark sound; each update shows the spark's object at the
// owner's matrix and counts its life down, and the update after the last hides it.
#include "game/car/car_audio.h"
#include "game/effects/sparks.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace sparks_records_cpp {

using namespace game::effects::sparks;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace caud_slot = game::car::car_audio::slot;

void hide(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s) {
    s.set_s32(spark::life, -1);
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::clear_flags,
                          {s.u32(spark::object), shown_flag});
}

TRELIC_FUNC void spar_attachView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Sparks are display objects, which their module draws in every view: a view has
    // nothing to add. (Hung on a view's callback list, the update would take the
    // channel number for a spark.)
    static_cast<void>(rdram);
}

TRELIC_FUNC void spar_stopAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t block = module.cells(rdram).u32(state::records);
    for (uint32_t i = 0; block != 0 && i < spark_count; ++i) {
        hide(rdram, ctx, kit::GuestRecord(rdram, block + i * spark::bytes));
    }
}

TRELIC_FUNC void spar_kill(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    hide(rdram, ctx, kit::GuestRecord(rdram, kit::Arguments(rdram, ctx).word(0)));
}

TRELIC_FUNC void spar_spawn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t position = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = module.cells(rdram);
    const uint32_t block = c.u32(state::records);
    for (uint32_t i = 0; block != 0 && i < spark_count; ++i) {
        const kit::GuestRecord s(rdram, block + i * spark::bytes);
        if (s.s32(spark::life) >= 0 || s.u32(spark::object) == no_object) {
            continue;
        }
        s.set_s32(spark::life, spark_life);
        for (uint32_t k = 0; k < 3; ++k) {
            s.set_u32(spark::position + 4 * k, kit::guest_word(rdram, position + 4 * k));
        }
        const int32_t countdown = c.s32(state::sound_countdown);
        if (countdown != 0) {
            c.set_s32(state::sound_countdown, countdown - 1);
        }
        if (countdown == 0 || countdown - 1 == 0) {
            kit::call_module_slot(rdram, ctx, module_words::car_audio, caud_slot::start_player_loop, {i});
            c.set_s32(state::sound_countdown, starts_per_sound);
        }
        kit::return_unsigned(ctx, s.address());
        return;
    }
    kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void spar_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord s(rdram, address);
    if (s.s32(spark::life) < 0) {
        module.call(rdram, ctx, spar_kill_offset, {address});
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Life 0 still shows: a spark is seen at six updates.
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::add_flags,
                          {s.u32(spark::object), shown_flag});
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix,
                          {s.u32(spark::object), 0, args.word(1)});
    s.set_s32(spark::life, s.s32(spark::life) - 1);
    kit::return_unsigned(ctx, 1);
}

} // namespace sparks_records_cpp
