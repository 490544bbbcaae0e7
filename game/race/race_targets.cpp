// The track targets: the race scores hits on the five target models of its table, marks
// hit targets, and at the end of a race of results kind 2 turns the marks into the
// targets' persistent flags, counting the newly set ones.
#include <algorithm>

#include "game/engine/objects/models.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/race_shared.h"
#include "game/vehicle/car_motion.h"
#include "qev/translated_function.h"

namespace race_targets_cpp {

using namespace game::race::race;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace modl_slot = game::engine::models::slot;
namespace motn_slot = game::vehicle::car_motion::slot;

constexpr uint32_t not_handled = 1;
constexpr uint32_t handled = 0;

/// The targets the race knows: the count handed over, at most the hit bytes'.
uint32_t target_count(const game::kit::GuestRecord& s) {
    // MENDED: the count was trusted; past eight targets the marks ran over the awarded
    // word and the words after it.
    return static_cast<uint32_t>(std::clamp<int32_t>(s.s32(state::target_count), 0, target_capacity));
}

TRELIC_FUNC void race_registerTargetModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t model = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::engine_asset_acquire(rdram, ctx, game::kit::four_cc("QZMD"), model);
    game::kit::call_module_slot(rdram, ctx, slot_words::models, modl_slot::set_extra_value,
                                {model, module.address_of(race_onTargetModel_offset)});
}

TRELIC_FUNC void race_onTargetModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t reporter = args.word(0);
    const uint32_t hitter = args.word(3);
    if (hitter == 0) {
        game::kit::return_unsigned(ctx, not_handled);
        return;
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t model = guest_s32(rdram, reporter + target_hit::model_id);
    for (uint32_t k = 0; k < target_model_count; ++k) {
        if (s.s32(state::target_models + 8 * k) != model) {
            continue;
        }
        guest_word(rdram, hitter + target_hit::score) += s.u32(state::target_models + 8 * k + 4);
        if (model == boost_target_model) {
            neighbours.call(rdram, ctx, state::motion_module, motn_slot::start_boost, {guest_word(rdram, hitter)});
        } else if (model == flag_target_model) {
            module.call(rdram, ctx, race_markTargetHit_offset, {guest_word(rdram, reporter + target_hit::object)});
        }
        game::kit::return_unsigned(ctx, handled);
        return;
    }
    game::kit::return_unsigned(ctx, not_handled);
}

TRELIC_FUNC void race_markTargetHit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t object = game::kit::Arguments(rdram, ctx).word(0);
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t objects = s.u32(state::target_objects);
    for (uint32_t i = 0; i < target_count(s); ++i) {
        if (guest_word(rdram, objects + 4 * i) == object) {
            s.set_u8(state::target_hits + i, 1);
        }
    }
}

TRELIC_FUNC void race_awardTargets(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.s32(state::targets_awarded) != 0) {
        return;
    }
    s.set_s32(state::targets_awarded, 1);
    const uint32_t flags = s.u32(state::target_flags);
    for (uint32_t i = 0; i < target_count(s); ++i) {
        if (s.u8(state::target_hits + i) == 0) {
            continue;
        }
        const uint32_t flag = guest_word(rdram, flags + 4 * i);
        if (game::kit::guest_u8(rdram, flag) != 1) {
            guest_word(rdram, globals::flags_expected) += 1;
            game::kit::guest_put_u8(rdram, flag, 1);
        }
    }
}

} // namespace race_targets_cpp
