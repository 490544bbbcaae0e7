// The battle's two one-shot voice cues and its developer tuning window. Each cue plays once
// per raise of its flag: the start cue when running play begins, the result cue when the
// result message shows. The window gathers the camera's and the player module's items and
// nine sliders bound in place to the rule words the battle reads every time it uses them.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_exports.h"
#include "game/race/developer_menu.h"
#include "game/vehicle/player.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace battle_cues_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace ggui_menu = game::race::developer_menu::menu_record;
namespace camm_slot = game::car::camera::slot;
namespace plyr_slot = game::vehicle::player::slot;

static_assert(sndm_slot::play_handle == 2 && sndm_slot::get_volume_scale_b == 19); // sndm_playSound, sndm_getCueVolume
static_assert(math_slot::random == 13);
static_assert(ggui_slot::ensure_gui == 5 && ggui_slot::menu_state == 10 && ggui_menu::top_menu == 0x10);
static_assert(ugui_slot::alloc_menu_strip == 28 && ugui_slot::get_menu_strip == 29 &&
              ugui_slot::set_menu_strip_name == 30 && ugui_slot::add_strip == 2); // the window and its parent
static_assert(ugui_slot::alloc_menu == 37 && ugui_slot::get_menu == 38 && ugui_slot::set_menu_name == 39 &&
              ugui_slot::add_menu == 33); // the group
static_assert(camm_slot::open_tuning_menu == 11 && plyr_slot::pass_to_motion_and_car == 4); // their tuning items
static_assert(misc_slot::add_value_item == 65);

constexpr uint32_t cue_count = 4;
constexpr uint32_t first_start_cue = 162;
constexpr uint32_t start_cue_parameter = 0x7F37;
constexpr uint32_t result_cues[cue_count] = {161, 178, 179, 180};
constexpr uint32_t result_cue_parameter = 0x7FFF;
constexpr float cue_pitch = 0.5f;

/// Plays cue `k` on its handle, its volume from the module data times the cue volume.
void play_cue(uint8_t* rdram, trelic_context* ctx, uint32_t handles, uint32_t volumes, uint32_t k, uint32_t sound,
              uint32_t parameter) {
    const float volume = module.cells(rdram).f32(volumes + 4 * k) *
                         kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    kit::GuestCall(rdram, ctx)
        .word(module.address_of(handles + k * sound_handle_bytes))
        .word(sound)
        .word(parameter)
        .single(volume)
        .single(cue_pitch)
        .call_export(kit::guest_word(rdram, slot_words::sound_manager), sndm_slot::play_handle);
}

// (k 0..3): another k plays nothing and leaves the flag raised.
TRELIC_FUNC void batl_playStartCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto k = static_cast<uint32_t>(kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    if (k >= cue_count || s.s32(state::start_cue_flag) == 0) {
        return;
    }
    play_cue(rdram, ctx, state::start_cue_handles, cue_data::start_volumes, k, first_start_cue + k,
             start_cue_parameter);
    s.set_s32(state::start_cue_flag, 0);
}

TRELIC_FUNC void batl_playResultCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The draw comes first, on every call: the random sequence is the whole game's.
    const float r = kit::call_module_slot(rdram, ctx, slot_words::scalar_math, math_slot::random).f0;
    const kit::GuestRecord s = module.cells(rdram);
    if (s.s32(state::result_cue_flag) == 0) {
        return;
    }
    const int32_t k = trelic::truncate_to_word(static_cast<float>(cue_count) * r);
    if (k >= 0 && k < static_cast<int32_t>(cue_count)) {
        const auto cue = static_cast<uint32_t>(k);
        play_cue(rdram, ctx, state::result_cue_handles, cue_data::result_volumes, cue, result_cues[cue],
                 result_cue_parameter);
    }
    s.set_s32(state::result_cue_flag, 0);
}

/// The value items' flags: a whole number bound to an s32, a float shown as a number.
constexpr uint32_t whole_number = 2, float_number = 0x11;

/// One slider of the window: its flags, range and the BattleState word it edits.
struct TuningItem {
    uint32_t flags;
    float least, most;
    uint32_t variable;
};
constexpr uint32_t letters = battle_state::letters;
constexpr TuningItem tuning_items[] = {
    {whole_number, 1.0f, 30.0f, letters + letter_set::target},
    {whole_number, 1.0f, 30.0f, letters + letter_set::in_use},
    {whole_number, 1.0f, 30.0f, letters + letter_set::field_limit},
    {float_number, 0.0f, 20.0f, letters + letter_set::respawn_delay},
    {float_number, 0.0f, 20.0f, letters + letter_set::kind_period},
    {float_number, 0.0f, 1.0f, battle_state::bump_damage_factor},
    {float_number, 0.0f, 1.0f, battle_state::least_damage},
    {float_number, 0.0f, 1.0f, battle_state::most_damage},
    {float_number, 0.0f, 100.0f, battle_state::shot_speed},
};
static_assert(std::size(tuning_items) == std::size(cue_data::item_labels));

kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, slot, words);
}
/// The toolkit's pool index, as the halfword the game passes on.
uint32_t index_word(uint32_t index) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index)));
}

// The battle's window builder, called by the in-game GUI when it builds the window.
TRELIC_FUNC void batl_buildTuningWindow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t scratch = frame.reserve(4, 4);
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::ensure_gui);
    const uint32_t window =
        toolkit(rdram, ctx, ugui_slot::get_menu_strip, {index_word(toolkit(rdram, ctx, ugui_slot::alloc_menu_strip).v0)})
            .v0;
    toolkit(rdram, ctx, ugui_slot::set_menu_strip_name, {window, module.address_of(cue_data::window_title)});
    // The menu-state slot holds the GUI's record, not a routine; the root lies in it.
    const uint32_t gui = kit::export_slot(rdram, kit::guest_word(rdram, slot_words::developer_menu), ggui_slot::menu_state);
    toolkit(rdram, ctx, ugui_slot::add_strip, {gui + ggui_menu::top_menu, window});

    kit::call_module_slot(rdram, ctx, slot_words::camera, camm_slot::open_tuning_menu, {window});
    neighbours.call(rdram, ctx, state::player_module, plyr_slot::pass_to_motion_and_car, {window});

    const uint32_t group =
        toolkit(rdram, ctx, ugui_slot::get_menu, {index_word(toolkit(rdram, ctx, ugui_slot::alloc_menu).v0)}).v0;
    toolkit(rdram, ctx, ugui_slot::set_menu_name, {group, module.address_of(cue_data::group_title)});
    toolkit(rdram, ctx, ugui_slot::add_menu, {window, group});

    for (uint32_t i = 0; i < std::size(tuning_items); ++i) {
        const TuningItem& item = tuning_items[i];
        kit::call_module_slot(rdram, ctx, slot_words::utility, misc_slot::add_value_item,
                              {group, module.address_of(cue_data::item_labels[i]), item.flags,
                               std::bit_cast<uint32_t>(item.least), std::bit_cast<uint32_t>(item.most),
                               module.address_of(state::battle + item.variable), scratch});
    }
}

} // namespace battle_cues_cpp
