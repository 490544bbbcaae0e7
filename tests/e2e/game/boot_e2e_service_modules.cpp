// The stand-ins for the modules the engine kernel calls besides the game module:
// the controller module (its entry runs the engine's controller set-up; a pass
// waits for the next retrace, as the real one waits for its controller read), the
// font module (text widths from the strings in guest memory), the graphics
// manager (a frame's end waits for the next retrace) and the font loader that
// loads the 'QZFT' asset.
#include <string>

#include "boot_e2e_stand_in.h"
#include "boot_e2e_trace.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/controller_setup.h"
#include "game/main_segment/engine_heap.h"
#include "qev/translated_function.h"

// The modules' routines at their places in the image's module files.
#define CONT_STAND_IN_ROUTINES(routine)          \
    routine(cont_stand_in_entry, 0x000u)         \
    routine(cont_stand_in_update, 0x034u)        \
    routine(cont_stand_in_connected, 0x03Cu)     \
    routine(cont_stand_in_end_session, 0x044u)   \
    routine(cont_stand_in_reset_paks, 0x104u)
#define FONT_STAND_IN_ROUTINES(routine)          \
    routine(font_stand_in_entry, 0x000u)         \
    routine(font_stand_in_setting, 0x034u)       \
    routine(font_stand_in_colour, 0x044u)        \
    routine(font_stand_in_text_width, 0x05Cu)    \
    routine(font_stand_in_draw_text, 0x074u)     \
    routine(font_stand_in_finish, 0x07Cu)
#define GMGR_STAND_IN_ROUTINES(routine)          \
    routine(gmgr_stand_in_entry, 0x000u)         \
    routine(gmgr_stand_in_begin_frame, 0x034u)   \
    routine(gmgr_stand_in_callback_list, 0x04Cu) \
    routine(gmgr_stand_in_end_frame, 0x06Cu)     \
    routine(gmgr_stand_in_set_gamma, 0x09Cu)     \
    routine(gmgr_stand_in_clear_colour, 0x0CCu)  \
    routine(gmgr_stand_in_area, 0x0DCu)          \
    routine(gmgr_stand_in_state_change, 0x114u)
#define QZFT_STAND_IN_ROUTINES(routine)          \
    routine(qzft_stand_in_entry, 0x000u)         \
    routine(qzft_stand_in_shutdown, 0x02Cu)      \
    routine(qzft_stand_in_load, 0x034u)          \
    routine(qzft_stand_in_unload, 0x03Cu)

namespace boot_e2e::stand_in {
namespace boot_e2e_service_modules {

KIT_DECLARE_ROUTINES(CONT_STAND_IN_ROUTINES)
KIT_DECLARE_ROUTINES(FONT_STAND_IN_ROUTINES)
KIT_DECLARE_ROUTINES(GMGR_STAND_IN_ROUTINES)
KIT_DECLARE_ROUTINES(QZFT_STAND_IN_ROUTINES)

using game::kit::guest_u8;

namespace {

namespace ms = game::main_segment;

KIT_MODULE_ROUTINES(cont_routines, CONT_STAND_IN_ROUTINES)
KIT_MODULE_ROUTINES(font_routines, FONT_STAND_IN_ROUTINES)
KIT_MODULE_ROUTINES(gmgr_routines, GMGR_STAND_IN_ROUTINES)
KIT_MODULE_ROUTINES(qzft_routines, QZFT_STAND_IN_ROUTINES)
constexpr auto cont_exports = stub_exports<28>(cont_stand_in_entry_offset);
constexpr auto font_exports = stub_exports<11>(font_stand_in_entry_offset);
constexpr auto gmgr_exports = stub_exports<38>(gmgr_stand_in_entry_offset);
constexpr auto qzft_exports = stub_exports<3>(qzft_stand_in_entry_offset);

// Where each module's state (its zero-initialised data) starts.
constexpr uint32_t cont_state = 0x18A0;
constexpr uint32_t font_state = 0xA00;
constexpr uint32_t gmgr_state = 0x22C0;
constexpr uint32_t qzft_state = 0x320;

} // namespace
} // namespace boot_e2e_service_modules

const game::kit::GuestModule controller_module(game::main_segment::four_cc("CONT"),
                                               boot_e2e_service_modules::cont_routines(), 0x1880,
                                               boot_e2e_service_modules::cont_exports);
const game::kit::GuestModule font_module(game::main_segment::four_cc("FONT"), boot_e2e_service_modules::font_routines(),
                                         0x980, boot_e2e_service_modules::font_exports);
const game::kit::GuestModule graphics_manager_module(game::main_segment::four_cc("GMGR"),
                                                     boot_e2e_service_modules::gmgr_routines(), 0x2260,
                                                     boot_e2e_service_modules::gmgr_exports);
const game::kit::GuestModule font_loader_module(game::main_segment::four_cc("QZFT"),
                                                boot_e2e_service_modules::qzft_routines(), 0x320,
                                                boot_e2e_service_modules::qzft_exports);

namespace boot_e2e_service_modules {
namespace {

// CONT's state.
constexpr uint32_t cont_si_queue = 0x00; // qzContInit's out words
constexpr uint32_t cont_status = 0x04;
constexpr uint32_t cont_connected = 0x08;   // bit n: a controller in port n
constexpr uint32_t cont_registered = 0x0C;  // retrace client registered since this load
constexpr uint32_t cont_client_area = 0x10; // heap block of the retrace client
constexpr uint32_t cont_session_over = 0x14;
constexpr uint32_t cont_retrace_messages = 4;

// FONT's state.
constexpr uint32_t font_setting = 0x00;
constexpr uint32_t font_colour = 0x04; // r, g, b, a bytes
constexpr uint32_t font_lines = 0x08;  // lines drawn
/// Lines whose text is copied into the trace (two halt-screen frames).
constexpr uint32_t font_traced_lines = 8;
constexpr uint32_t font_longest_text = 64;
// Each character 7 units wide, plus 3: odd widths for the even-length lines.
constexpr int32_t font_character_width = 7;
constexpr int32_t font_width_extra = 3;

// GMGR's state.
constexpr uint32_t gmgr_frames = 0x00; // frames ended (slot 8)
constexpr uint32_t gmgr_registered = 0x04;
constexpr uint32_t gmgr_gamma = 0x08;
constexpr uint32_t gmgr_client_area = 0x10;
constexpr uint32_t gmgr_callback_list = 0x14; // heap block of the one list slot 4 gives
constexpr uint32_t gmgr_callback_capacity = 4;
constexpr uint32_t gmgr_retrace_messages = 4;
/// Halt-screen frames after which the player gives up and closes the window.
constexpr uint32_t gmgr_frames_before_close = 3;

// QZFT's state.
constexpr uint32_t qzft_loads = 0x00;
constexpr uint32_t qzft_font_record_bytes = 16;

int32_t argument(uint8_t* rdram, trelic_context* ctx, int index) {
    return game::kit::Arguments(rdram, ctx).signed_word(index);
}

void set_up_controllers(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord own = controller_module.record(rdram, cont_state);
    const uint32_t runtime_pattern = game::kit::GuestCall(rdram, ctx)
                                         .word(own.field_address(cont_si_queue))
                                         .word(own.field_address(cont_status))
                                         .call(qzContInit)
                                         .v0 &
                                     0xFFu;
    const uint32_t connected = runtime_pattern | scenario().simulated_controllers;
    own.set_u32(cont_connected, connected);
    own.set_u32(cont_client_area,
                game::kit::GuestCall(rdram, ctx).word(retrace_client_bytes(cont_retrace_messages)).call(qzMemAlloc).v0);
    trace().add("controller_setup", {{"runtime_pattern", runtime_pattern},
                                     {"connected", connected},
                                     {"si_queue", own.u32(cont_si_queue)},
                                     {"status_array", own.u32(cont_status)}});
}

std::string guest_string(uint8_t* rdram, uint32_t address) {
    std::string text;
    for (uint32_t i = 0; i < font_longest_text; ++i) {
        const char c = static_cast<char>(guest_u8(rdram, address + i));
        if (c == '\0') {
            break;
        }
        text.push_back(c);
    }
    return text;
}

} // namespace

// ---- CONT ---------------------------------------------------------------------------

TRELIC_FUNC void cont_stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_entry(rdram, ctx, controller_module, set_up_controllers);
}

/// Slot 1: the per-frame update; non-zero keeps the main loop running.
TRELIC_FUNC void cont_stand_in_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord own = controller_module.record(rdram, cont_state);
    trace().call("CONT", 1);
    wait_for_retrace(rdram, ctx,
                     {own.field_address(cont_registered), own.u32(cont_client_area), cont_retrace_messages});
    game::kit::return_unsigned(ctx, own.u32(cont_session_over) == 0 ? 1 : 0);
}

/// Slot 2: whether a controller is in port a0.
TRELIC_FUNC void cont_stand_in_connected(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t port = argument(rdram, ctx, 0);
    trace().call("CONT", 2, {port});
    const uint32_t connected = controller_module.record(rdram, cont_state).u32(cont_connected);
    game::kit::return_unsigned(ctx, port >= 0 && port < 4 ? (connected >> port) & 1u : 0u);
}

/// Slot 3 (this stand-in's own): the session is over; the next update says stop.
TRELIC_FUNC void cont_stand_in_end_session(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("CONT", 3);
    controller_module.record(rdram, cont_state).set_u32(cont_session_over, 1);
}

/// Slot 27: the paks of every port set up again, at a state change.
TRELIC_FUNC void cont_stand_in_reset_paks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("CONT", 27);
}

// ---- FONT ---------------------------------------------------------------------------

TRELIC_FUNC void font_stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_entry(rdram, ctx, font_module);
}

/// Slot 1: a font setting.
TRELIC_FUNC void font_stand_in_setting(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t setting = argument(rdram, ctx, 0);
    trace().call("FONT", 1, {setting});
    font_module.record(rdram, font_state).set_s32(font_setting, setting);
}

/// Slot 3: the text colour (r, g, b, a).
TRELIC_FUNC void font_stand_in_colour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t r = argument(rdram, ctx, 0);
    const int32_t g = argument(rdram, ctx, 1);
    const int32_t b = argument(rdram, ctx, 2);
    const int32_t a = argument(rdram, ctx, 3);
    trace().call("FONT", 3, {r, g, b, a});
    font_module.record(rdram, font_state)
        .set_u32(font_colour, (static_cast<uint32_t>(r & 0xFF) << 24) | (static_cast<uint32_t>(g & 0xFF) << 16) |
                                  (static_cast<uint32_t>(b & 0xFF) << 8) | static_cast<uint32_t>(a & 0xFF));
}

/// Slot 6: the width of the string at a0.
TRELIC_FUNC void font_stand_in_text_width(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
    const std::string characters = guest_string(rdram, text);
    const int32_t width = font_character_width * static_cast<int32_t>(characters.size()) + font_width_extra;
    trace().call("FONT", 6, {text});
    if (font_module.record(rdram, font_state).u32(font_lines) < font_traced_lines) {
        trace().add("text_measured", {{"address", text}, {"text", characters}, {"width", width}});
    }
    game::kit::return_signed(ctx, width);
}

/// Slot 9: draws the string a2 at (a0, a1).
TRELIC_FUNC void font_stand_in_draw_text(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t x = argument(rdram, ctx, 0);
    const int32_t y = argument(rdram, ctx, 1);
    const uint32_t text = game::kit::Arguments(rdram, ctx).word(2);
    trace().call("FONT", 9, {x, y, text});
    const game::kit::GuestRecord own = font_module.record(rdram, font_state);
    own.set_u32(font_lines, own.u32(font_lines) + 1);
}

/// Slot 10: the end of a text batch.
TRELIC_FUNC void font_stand_in_finish(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("FONT", 10);
}

// ---- GMGR ---------------------------------------------------------------------------

TRELIC_FUNC void gmgr_stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_entry(rdram, ctx, graphics_manager_module);
}

/// Slot 1: a frame begins.
TRELIC_FUNC void gmgr_stand_in_begin_frame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("GMGR", 1);
}

/// Slot 4: a callback list, the same one for every kind: the fixed-matrix module that
/// the emitters take registers its frame start there. No frame runs it.
TRELIC_FUNC void gmgr_stand_in_callback_list(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord own = graphics_manager_module.record(rdram, gmgr_state);
    if (own.u32(gmgr_callback_list) == 0) {
        const uint32_t bytes = game::engine::callback_lists::list::entry(gmgr_callback_capacity);
        const uint32_t block = game::kit::GuestCall(rdram, ctx).word(bytes).call(qzMemAlloc).v0;
        for (uint32_t at = 0; at < bytes; at += 4) {
            game::kit::guest_word(rdram, block + at) = 0;
        }
        game::kit::guest_word(rdram, block + game::engine::callback_lists::list::capacity) = gmgr_callback_capacity;
        own.set_u32(gmgr_callback_list, block);
    }
    game::kit::return_unsigned(ctx, own.u32(gmgr_callback_list));
}

/// Slot 8: the frame ends; the next one waits for the next retrace.
TRELIC_FUNC void gmgr_stand_in_end_frame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord own = graphics_manager_module.record(rdram, gmgr_state);
    const uint32_t frames = own.u32(gmgr_frames) + 1;
    own.set_u32(gmgr_frames, frames);
    trace().call("GMGR", 8);
    if (frames == gmgr_frames_before_close) {
        close_window("the halt screen was drawn " + std::to_string(frames) + " times");
    }
    wait_for_retrace(rdram, ctx,
                     {own.field_address(gmgr_registered), own.field_address(gmgr_client_area), gmgr_retrace_messages});
}

/// Slot 14: gamma correction on (non-zero) or off.
TRELIC_FUNC void gmgr_stand_in_set_gamma(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t on = argument(rdram, ctx, 0);
    trace().call("GMGR", 14, {on});
    graphics_manager_module.record(rdram, gmgr_state).set_s32(gmgr_gamma, on);
}

/// Slot 20: the clear colour (r, g, b).
TRELIC_FUNC void gmgr_stand_in_clear_colour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("GMGR", 20, {argument(rdram, ctx, 0), argument(rdram, ctx, 1), argument(rdram, ctx, 2)});
}

/// Slot 22: the drawing area (left, right, top, bottom).
TRELIC_FUNC void gmgr_stand_in_area(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("GMGR", 22,
                 {argument(rdram, ctx, 0), argument(rdram, ctx, 1), argument(rdram, ctx, 2), argument(rdram, ctx, 3)});
}

/// Slot 29: the state is about to be left.
TRELIC_FUNC void gmgr_stand_in_state_change(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("GMGR", 29);
}

// ---- QZFT ---------------------------------------------------------------------------

TRELIC_FUNC void qzft_stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_entry(rdram, ctx, font_loader_module);
}

/// Slot 0: shutdown, before the module's block goes back to the heap.
TRELIC_FUNC void qzft_stand_in_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("QZFT", 0);
}

/// Slot 1: load(location) -> the font's record, which outlives the module's block.
TRELIC_FUNC void qzft_stand_in_load(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    trace().call("QZFT", 1, {location});
    const game::kit::GuestRecord own = font_loader_module.record(rdram, qzft_state);
    own.set_u32(qzft_loads, own.u32(qzft_loads) + 1);
    const uint32_t font = game::kit::GuestCall(rdram, ctx).word(qzft_font_record_bytes).call(qzMemAlloc).v0;
    game::kit::GuestRecord(rdram, font).set_u32(0, location);
    trace().add("font_loaded", {{"location", location}, {"record", font}});
    game::kit::return_unsigned(ctx, font);
}

/// Slot 2: unload(record).
TRELIC_FUNC void qzft_stand_in_unload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    trace().call("QZFT", 2, {game::kit::Arguments(rdram, ctx).word(0)});
}

} // namespace boot_e2e_service_modules
} // namespace boot_e2e::stand_in

#undef CONT_STAND_IN_ROUTINES
#undef FONT_STAND_IN_ROUTINES
#undef GMGR_STAND_IN_ROUTINES
#undef QZFT_STAND_IN_ROUTINES
