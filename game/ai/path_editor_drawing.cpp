// The centre line drawn into a view: a callback in the view's channel hands the track
// data the selected segment and the span around it.
#include "game/ai/path_editor.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace path_editor_drawing_cpp {

using namespace game::ai::path_editor;
namespace kit = game::kit;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace tdta_slot = game::tracks::track_data::slot;

namespace {
constexpr uint32_t callback_list_property = 6;
constexpr uint32_t draw_priority = 200;
} // namespace

// Runs from the channel's callback list, not from aied_update, and hands the list's first argument
// through untouched.
TRELIC_FUNC void aied_drawPath(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t argument = kit::Arguments(rdram, ctx).word(0);
    // The shutdown leaves this callback registered, so whether a track is loaded has to be tested
    // on every call rather than once at registration.
    if (kit::guest_word(rdram, module_words::track_data) == 0) {
        return;
    }
    const kit::GuestRecord e = module.record(rdram, state::edit);
    // The fraction is dropped, so a selection of 7.9 draws segment 7, the same index aied_update
    // adjusts and the orbit view focuses on.
    kit::call_module_slot(rdram, ctx, module_words::track_data, tdta_slot::draw_track_debug,
                          {argument, static_cast<uint32_t>(trelic::truncate_to_word(e.f32(edit::selected))),
                           static_cast<uint32_t>(e.s32(edit::span))});
}

// The entry calls this once for each view, with the channel number read from that view's camera
// record.
TRELIC_FUNC void aied_registerDrawCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list = frame.reserve(4);
    // Cleared first, so that a lookup which writes nothing leaves 0 here instead of old stack
    // contents.
    kit::guest_word(rdram, list) = 0;
    kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get,
                          {channel, callback_list_property, list, 0});
    // Must follow the lookup, which supplies the list; the callback goes in as a guest address,
    // since the list stores it for later calls.
    kit::call_module_slot(rdram, ctx, module_words::callback_lists, cbck_slot::add,
                          {kit::guest_word(rdram, list), module.address_of(aied_drawPath_offset), 0, draw_priority});
}

} // namespace path_editor_drawing_cpp
