// The stand-in 'game' module and its scenario. The first state (14) takes the
// controller, font and graphics-manager modules into the module slots, leaves a
// marker block in the heap, looks at what the start-up left behind on its first
// pass and asks for state 7 on its second. State 7 takes its own memory before the
// other modules (so they load elsewhere), sends one graphics task to the
// scheduler's command queue and, once the task is done, both display-list stages
// were reached and the video shows the task's framebuffer, ends the session
// through the controller module. In the first-picture scenario the task draws the
// first picture with its made-up microcode, again on every pass once the last one is
// done, and the passes read the controllers, until the port's screenshot exists (or, in
// the controls run, until its player has finished).
#include <array>
#include <bit>
#include <filesystem>
#include <initializer_list>
#include <iterator>

#include "boot_e2e_controls_play.h"
#include "boot_e2e_engine_sound.h"
#include "boot_e2e_stand_in.h"
#include "boot_e2e_trace.h"
#include "first_picture_scene.h"
#include "game/engine/audio/music_player.h"
#include "trelic/runtime_start.h"
#include "vulkan_validation_log.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/ears.h"
#include "game/engine/audio/emitters.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "game/race/game_flow.h"
#include "pallix/gfx.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/translated_function.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/rdram.h"

// The module's routines at their places in the image's 'game' module file.
#define GAME_STAND_IN_ROUTINES(routine) \
    routine(game_stand_in_entry, 0x00u)  \
    routine(game_stand_in_pass, 0x34u)   \
    routine(game_stand_in_enter, 0x3Cu)  \
    routine(game_stand_in_leave, 0x44u)

namespace boot_e2e::stand_in {
namespace boot_e2e_game_module {

KIT_DECLARE_ROUTINES(GAME_STAND_IN_ROUTINES)

using game::kit::guest_word;

namespace {

KIT_MODULE_ROUTINES(game_routines, GAME_STAND_IN_ROUTINES)
constexpr uint32_t game_code_size = game::race::game_flow::code_bytes;
constexpr auto game_exports = stub_exports<game::race::game_flow::slot::count>(game_stand_in_entry_offset);
/// The module's state, at the start of its zero-initialised data.
constexpr uint32_t game_state = game::race::game_flow::state::data_end;

} // namespace
} // namespace boot_e2e_game_module

const game::kit::GuestModule game_module(game::main_segment::four_cc("game"), boot_e2e_game_module::game_routines(),
                                         boot_e2e_game_module::game_code_size, boot_e2e_game_module::game_exports);

namespace boot_e2e_game_module {
namespace {

game::kit::GuestRecord own_state(uint8_t* rdram) {
    return game_module.record(rdram, game_state);
}

namespace ms = game::main_segment;
namespace sc = game::main_segment::scheduler;

// The module's state cells.
constexpr uint32_t entered_state = 0x00;  // s32
constexpr uint32_t passes = 0x04;         // passes of the main loop in this state
constexpr uint32_t work_area = 0x08;      // heap block of the graphics state
constexpr uint32_t task_done = 0x0C;      // the scheduler's done message arrived
constexpr uint32_t stages_reached = 0x10; // display-list stage messages received
constexpr uint32_t session_over = 0x14;
constexpr uint32_t frames_drawn = 0x18; // first picture: graphics tasks completed
constexpr uint32_t scene_block = 0x1C;  // first picture: the scene, then the controller read-out
constexpr uint32_t music_state = 0x20;  // music: 0 before the song plays, 1 while it plays, 2 after
constexpr uint32_t music_passes = 0x24; // music: passes since the song was started
constexpr uint32_t ear_module = 0x28;     // moving sound: AEAR's handle
constexpr uint32_t emitter_module = 0x2C; // moving sound: EMIT's handle
constexpr uint32_t emitter_handle = 0x30; // moving sound: the emitter
constexpr uint32_t moving_passes = 0x34;  // moving sound: passes since it started
constexpr uint32_t emitter_vector = 0x38; // moving sound: heap block of three floats
constexpr uint32_t moving_stop = 0x3C;    // moving sound: the stop the emitter is at
constexpr uint32_t stop_first_pass = 0x40;  // moving sound: the pass its stop began at
constexpr uint32_t stop_first_audio = 0x44; // moving sound: AMGR's frame count then
constexpr uint32_t engine_sound_block = 0x48; // engine sound: the scenario's heap block

constexpr int32_t graphics_state = 7;
constexpr uint32_t observe_pass = 1;
constexpr uint32_t change_pass = 2;

// Left in the heap by the first state; a state change must leave no trace of it.
constexpr std::array<uint32_t, 2> marker = {0x6D61726Bu, 0xE2E0B007u};
constexpr uint32_t marker_block_bytes = 64;

// The graphics state's heap block: the task record first (the scheduler's layout, sc::task).
constexpr uint32_t done_queue = 0x60; // OSMesgQueue, 1 message at done_slot
constexpr uint32_t done_slot = 0x78;
constexpr uint32_t stage_queue = 0x80; // OSMesgQueue, 2 messages at stage_slots
constexpr uint32_t stage_slots = 0x98;
constexpr uint32_t received = 0xA0;     // the word a receive writes into
constexpr uint32_t display_list = 0xB0; // one end-of-list command
constexpr uint32_t pad_record_bytes = 6; // OSContPad
// Larger than the controller module's block of the first state, so that no module of the
// second state falls back into that room by first fit.
constexpr uint32_t work_area_bytes = 0x2000;
constexpr uint32_t framebuffer_bytes = 320 * 240 * 2;

// OSTask fields (offsets inside the task).
constexpr uint32_t ostask_type = 0x00;
constexpr uint32_t ostask_ucode = 0x10;
constexpr uint32_t ostask_ucode_size = 0x14;
constexpr uint32_t ostask_ucode_data = 0x18;
constexpr uint32_t ostask_ucode_data_size = 0x1C;
constexpr uint32_t ostask_data_ptr = 0x30;
constexpr uint32_t ostask_data_size = 0x34;

constexpr uint32_t end_display_list = 0xDF000000u;
constexpr uint32_t vi_gamma_off = 0x02; // osViSetSpecialFeatures flag
constexpr uint32_t done_message = 0x60D0DE01u;
constexpr uint32_t stage_message(uint32_t stage) {
    return 0xD1500000u | stage;
}

/// The stand-in controller module's own slot that ends the session.
constexpr uint32_t controller_end_session = 3;

struct ThreadRecord {
    const char* name;
    uint32_t address;
};
constexpr ThreadRecord start_up_threads[] = {
    {"idle", ms::boot::idle_thread},
    {"fault", ms::boot::fault_thread},
    {"main", ms::boot::main_thread},
    {"scheduler", sc::record_address + sc::record::thread}};
constexpr uint32_t thread_priority = 0x04;
constexpr uint32_t thread_state = 0x10; // u16: 1 once started
constexpr uint32_t thread_id = 0x14;

/// Takes a module by its tag into its slot of qzModuleSlots, where the engine finds it.
void acquire_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t slot_word) {
    guest_word(rdram, slot_word) = game::kit::GuestCall(rdram, ctx).word(tag).call(ms::qzModuleAcquire_address).v0;
}

uint32_t allocate(uint8_t* rdram, trelic_context* ctx, uint32_t bytes) {
    return game::kit::GuestCall(rdram, ctx).word(bytes).call(qzMemAlloc16).v0;
}

/// Marker pairs anywhere in the heap region.
uint32_t count_markers(uint8_t* rdram) {
    constexpr uint32_t heap_start = game::main_segment::boot::zero_data_end;
    constexpr uint32_t heap_end = trelic::kseg0_base + trelic::console_memory_size;
    uint32_t found = 0;
    for (uint32_t address = heap_start; address + 8 <= heap_end; address += 4) {
        found += guest_word(rdram, address) == marker[0] && guest_word(rdram, address + 4) == marker[1];
    }
    return found;
}

void take_first_state_modules(uint8_t* rdram, trelic_context* ctx) {
    acquire_module(rdram, ctx, ms::four_cc("CONT"), ms::module_slots::controller);
    acquire_module(rdram, ctx, ms::four_cc("FONT"), ms::module_slots::font);
    acquire_module(rdram, ctx, ms::four_cc("GMGR"), ms::module_slots::graphics_manager);
    const uint32_t block = allocate(rdram, ctx, marker_block_bytes);
    const game::kit::GuestRecord record(rdram, block);
    record.set_u32(0, marker[0]);
    record.set_u32(4, marker[1]);
    trace().add("marker_left", {{"block", block}, {"markers_in_heap", count_markers(rdram)}});
}

// The first picture's scene block: the scene, then the controllers' read-out.
constexpr uint32_t pads_offset = test::first_picture::layout::bytes;
constexpr uint32_t scene_block_bytes = pads_offset + 4 * 8;
constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

/// The task's list and microcode: the first picture's scene into the framebuffer, or
/// one end-of-list command.
void write_task_list(uint8_t* rdram, trelic_context* ctx, uint32_t work, uint32_t framebuffer) {
    const game::kit::GuestRecord area(rdram, work);
    const game::kit::GuestRecord task(rdram, work + sc::task::list);
    if (!scenario().first_picture) {
        task.set_u32(ostask_data_ptr, work + display_list);
        task.set_u32(ostask_data_size, 8);
        area.set_u32(display_list, end_display_list);
        area.set_u32(display_list + 4, 0);
        return;
    }
    namespace fp = test::first_picture;
    const uint32_t scene = allocate(rdram, ctx, scene_block_bytes);
    own_state(rdram).set_u32(scene_block, scene);
    fp::write_scene(physical(scene), physical(framebuffer), [&](uint32_t address, uint32_t word) {
        guest_word(rdram, trelic::kseg0_base | address) = word;
    });
    task.set_u32(ostask_ucode, scene + fp::layout::ucode_text);
    task.set_u32(ostask_ucode_size, fp::ucode_text_bytes);
    task.set_u32(ostask_ucode_data, scene + fp::layout::ucode_data);
    task.set_u32(ostask_ucode_data_size, fp::ucode_data_bytes);
    task.set_u32(ostask_data_ptr, scene + fp::layout::display_list);
    task.set_u32(ostask_data_size, fp::layout::projection - fp::layout::display_list);
}

/// Hands the task at `work` to the scheduler's command queue; the send's result.
int32_t queue_task(uint8_t* rdram, trelic_context* ctx, uint32_t work, uint32_t* command_queue_out = nullptr) {
    const uint32_t scheduler = guest_word(rdram, sc::record_pointer);
    const uint32_t command_queue = game::kit::GuestCall(rdram, ctx).word(scheduler).call(ms::osScGetCmdQ_address).v0;
    if (command_queue_out != nullptr) {
        *command_queue_out = command_queue;
    }
    return static_cast<int32_t>(game::kit::GuestCall(rdram, ctx)
                                    .word(command_queue)
                                    .word(work)
                                    .signed_word(pallix::OS_MESG_NOBLOCK)
                                    .call(osSendMesg_trelic)
                                    .v0);
}

void send_graphics_task(uint8_t* rdram, trelic_context* ctx, uint32_t work) {
    game::kit::GuestCall(rdram, ctx).word(work).word(0).word(work_area_bytes).call(qzMemSet);
    const uint32_t framebuffer = allocate(rdram, ctx, framebuffer_bytes);
    const game::kit::GuestRecord area(rdram, work);
    const uint32_t ostask = work + sc::task::list;
    const game::kit::GuestRecord task(rdram, ostask);
    area.set_u32(sc::task::framebuffer, framebuffer);
    task.set_u32(ostask_type, sc::task::type_graphics);
    area.set_u32(sc::task::msgQ, work + done_queue);
    area.set_u32(sc::task::msg, done_message);
    write_task_list(rdram, ctx, work, framebuffer);

    game::kit::GuestCall(rdram, ctx)
        .word(work + done_queue)
        .word(work + done_slot)
        .word(1)
        .call(osCreateMesgQueue_trelic);
    game::kit::GuestCall(rdram, ctx)
        .word(work + stage_queue)
        .word(work + stage_slots)
        .word(2)
        .call(osCreateMesgQueue_trelic);
    // Posted by the Gfx thread around the renderer's send_dl: stage 0 after the SP
    // message, before the list is drawn; stage 1 after it and the DP message.
    for (uint32_t stage = 0; stage < 2; ++stage) {
        pallix::add_display_list_message(work + stage_queue, stage_message(stage), task.u32(ostask_data_ptr), stage);
    }

    uint32_t command_queue = 0;
    const int32_t sent = queue_task(rdram, ctx, work, &command_queue);
    trace().add("graphics_task_sent", {{"task", work},
                                       {"display_list", task.u32(ostask_data_ptr)},
                                       {"framebuffer", framebuffer},
                                       {"command_queue", command_queue},
                                       {"send_result", sent}});
}

// The music module's exports the scenario calls, and the song it plays.
namespace music_slot = game::engine::music_player::slot;
constexpr uint32_t music_bank = 0;
constexpr uint32_t music_song = 0;
/// A song that never stops still ends the session: 30 s of passes at most.
constexpr uint32_t music_pass_limit = 600;

void end_session(uint8_t* rdram, trelic_context* ctx);

/// As the game starts its audio: the manager, then the music module on its synthesizer.
void start_music(uint8_t* rdram, trelic_context* ctx) {
    acquire_module(rdram, ctx, ms::four_cc("AMGR"), ms::module_slots::audio_manager);
    acquire_module(rdram, ctx, ms::four_cc("MIDI"), ms::module_slots::music);
    game::kit::call_module_slot(rdram, ctx, ms::module_slots::music, music_slot::load_bank, {music_bank});
    game::kit::call_module_slot(rdram, ctx, ms::module_slots::music, music_slot::set_song, {music_song});
    game::kit::call_module_slot(rdram, ctx, ms::module_slots::music, music_slot::play);
    trace().add("music_started", {{"AMGR", guest_word(rdram, ms::module_slots::audio_manager)},
                                  {"MIDI", guest_word(rdram, ms::module_slots::music)},
                                  {"pass", own_state(rdram).u32(passes)}});
}

/// Follows the song: it plays once a frame of the audio manager took the play event,
/// and the session ends when it has stopped again.
void follow_music(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord own = own_state(rdram);
    own.set_u32(music_passes, own.u32(music_passes) + 1);
    const uint32_t player_state =
        game::kit::call_module_slot(rdram, ctx, ms::module_slots::music, music_slot::get_state).v0;
    if (own.u32(music_state) == 0 && player_state != 0) {
        own.set_u32(music_state, 1);
        trace().add("music_playing", {{"pass", own.u32(music_passes)}});
    } else if ((own.u32(music_state) == 1 && player_state == 0) || own.u32(music_passes) > music_pass_limit) {
        own.set_u32(music_state, 2);
        trace().add("music_finished", {{"pass", own.u32(music_passes)}, {"player_state", player_state}});
        end_session(rdram, ctx);
    }
}

namespace emit = game::engine::emitters;
namespace aear = game::engine::ears;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

game::kit::CallResult emitters(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                               std::initializer_list<uint32_t> arguments = {}) {
    return game::kit::call_module_slot(rdram, ctx, own_state(rdram).address() + emitter_module, slot, arguments);
}

/// The emitter at stop `stop`, moving on at its speed.
void place_emitter(uint8_t* rdram, trelic_context* ctx, uint32_t stop) {
    const game::kit::GuestRecord own = own_state(rdram);
    const uint32_t h = own.u32(emitter_handle);
    const game::kit::GuestRecord v(rdram, own.u32(emitter_vector));
    v.set_f32(0, moving_sound_positions[stop]);
    v.set_f32(4, moving_sound_depth);
    v.set_f32(8, 0.0f);
    emitters(rdram, ctx, emit::slot::set_position, {h, v.address()});
    // A velocity set by the caller: the held stops would otherwise track as standing still.
    emitters(rdram, ctx, emit::slot::set_velocity, {h, bits(moving_sound_speed), 0, 0});
}

/// As a race starts its positional sound: the ears and the emitters over the audio
/// manager, the sound bank, one ear and one looping emitter with Doppler.
void start_moving_sound(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord own = own_state(rdram);
    acquire_module(rdram, ctx, ms::four_cc("AMGR"), ms::module_slots::audio_manager);
    acquire_module(rdram, ctx, ms::four_cc("AEAR"), own.address() + ear_module);
    acquire_module(rdram, ctx, ms::four_cc("EMIT"), own.address() + emitter_module);
    own.set_u32(emitter_vector, allocate(rdram, ctx, 16));
    const uint32_t ears = own.address() + ear_module;
    game::kit::call_module_slot(rdram, ctx, ears, aear::slot::set_position, {0, 0, 0, 0});
    // Facing +y, the axis points to the ear's right.
    game::kit::call_module_slot(rdram, ctx, ears, aear::slot::set_axis, {0, bits(1.0f), 0, 0});
    game::kit::call_module_slot(rdram, ctx, ears, aear::slot::set_velocity, {0, 0, 0, 0});
    emitters(rdram, ctx, emit::slot::load_bank, {synthetic_rom::sound_bank_id});
    for (uint32_t c = 0; c < emit::categories; ++c) {
        emitters(rdram, ctx, emit::slot::set_category_volume, {c, bits(1.0f)});
    }
    const uint32_t h = emitters(rdram, ctx, emit::slot::alloc).v0;
    own.set_u32(emitter_handle, h);
    emitters(rdram, ctx, emit::slot::set_sound, {h, 0});
    emitters(rdram, ctx, emit::slot::set_volume, {h, bits(1.0f)});
    emitters(rdram, ctx, emit::slot::set_fx_mix, {h, bits(0.0f)});
    game::kit::GuestCall(rdram, ctx)
        .word(h)
        .word(emit::param::near_distance)
        .double_precision(moving_sound_near)
        .word(emit::param::far_distance)
        .double_precision(moving_sound_far)
        .word(emit::param::flags)
        .word(emit::flag::positional | emit::flag::doppler)
        .word(emit::param::end)
        .call_export(guest_word(rdram, own.address() + emitter_module), emit::slot::set_params);
    place_emitter(rdram, ctx, 0);
    emitters(rdram, ctx, emit::slot::play, {h});
    trace().add("moving_sound_started", {{"EMIT", guest_word(rdram, own.address() + emitter_module)},
                                         {"AEAR", guest_word(rdram, ears)},
                                         {"handle", h}});
}

/// A frame of the moving sound: the emitter at its stop, the update with the one ear
/// and the voice pass; after the last stop the sound stops and the session ends.
void follow_moving_sound(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord own = own_state(rdram);
    const uint32_t pass = own.u32(moving_passes);
    own.set_u32(moving_passes, pass + 1);
    const uint32_t h = own.u32(emitter_handle);
    // A stop lasts its passes and as many audio frames: on a loaded machine the audio thread
    // can fall behind the game's frames, and a stop must still be heard for a while.
    const uint32_t audio_frames = game::engine::audio_manager::module.cells(rdram).u32(
        game::engine::audio_manager::state::frame_counter);
    if (pass == 0) {
        own.set_u32(stop_first_audio, audio_frames);
    }
    uint32_t stop = own.u32(moving_stop);
    // The first stop's hold starts once its voice sounds: on a loaded machine the voice can
    // start late enough to take all of a hold counted from the play request.
    if (stop == 0) {
        const game::kit::GuestRecord e(rdram, emit::module.record(rdram, 0).u32(emit::state::emitters) +
                                                  emit::emitter::size * h);
        if (e.s32(emit::emitter::voice_state) != emit::voice::playing) {
            own.set_u32(stop_first_pass, pass);
            own.set_u32(stop_first_audio, audio_frames);
        }
    }
    const bool stop_held = pass - own.u32(stop_first_pass) >= moving_sound_hold_passes &&
                           audio_frames - own.u32(stop_first_audio) >= moving_sound_hold_passes;
    if (stop_held && stop < std::size(moving_sound_positions)) {
        const game::kit::GuestRecord e(rdram, emit::module.record(rdram, 0).u32(emit::state::emitters) +
                                                  emit::emitter::size * h);
        trace().add("moving_sound_stop", {{"stop", stop},
                                          {"pass", pass - 1},
                                          {"final_pan", e.u8(emit::emitter::final_pan)},
                                          {"final_volume", e.s32(emit::emitter::final_volume)},
                                          {"final_pitch", e.f32(emit::emitter::final_pitch)},
                                          {"voice_state", e.s32(emit::emitter::voice_state)}});
        own.set_u32(moving_stop, ++stop);
        own.set_u32(stop_first_pass, pass);
        own.set_u32(stop_first_audio, audio_frames);
    }
    if (stop >= std::size(moving_sound_positions)) {
        if (own.u32(session_over) == 0) {
            emitters(rdram, ctx, emit::slot::stop, {h});
            trace().add("moving_sound_finished", {{"pass", pass}});
            end_session(rdram, ctx);
        }
        return;
    }
    place_emitter(rdram, ctx, stop);
    emitters(rdram, ctx, emit::slot::update, {1});
    emitters(rdram, ctx, emit::slot::voice_pass);
}

void take_graphics_state_modules(uint8_t* rdram, trelic_context* ctx) {
    // The state's own memory first: the modules then land above it, not where they were.
    const uint32_t work = allocate(rdram, ctx, work_area_bytes);
    own_state(rdram).set_u32(work_area, work);
    trace().add("heap_after_change", {{"markers_in_heap", count_markers(rdram)}});
    acquire_module(rdram, ctx, ms::four_cc("GMGR"), ms::module_slots::graphics_manager);
    acquire_module(rdram, ctx, ms::four_cc("FONT"), ms::module_slots::font);
    acquire_module(rdram, ctx, ms::four_cc("CONT"), ms::module_slots::controller);
    send_graphics_task(rdram, ctx, work);
    if (scenario().music) {
        start_music(rdram, ctx);
    }
    if (scenario().moving_sound) {
        start_moving_sound(rdram, ctx);
    }
    if (scenario().engine_sound) {
        start_engine_sound(rdram, ctx, own_state(rdram).address() + engine_sound_block);
    }
}

/// What the start-up left: the threads' records, the state, the boot values.
void observe_start_up(uint8_t* rdram, trelic_context* ctx) {
    nlohmann::json threads = nlohmann::json::object();
    for (const ThreadRecord& thread : start_up_threads) {
        const game::kit::GuestRecord record(rdram, thread.address);
        threads[thread.name] = {{"id", record.s32(thread_id)},
                                {"priority", record.s32(thread_priority)},
                                {"started", record.u16(thread_state)}};
    }
    const int32_t running =
        static_cast<int32_t>(game::kit::GuestCall(rdram, ctx).word(0).call(osGetThreadId_trelic).v0);
    const game::kit::GuestRecord globals(rdram, ms::game_globals::record);
    trace().add("start_up_observed", {{"threads", threads},
                                      {"running_thread_id", running},
                                      {"current_game_state", globals.s32(ms::game_globals::current_game_state)},
                                      {"boot_values",
                                       {guest_word(rdram, trelic::boot_tv_type_address),
                                        guest_word(rdram, trelic::boot_rom_base_address),
                                        guest_word(rdram, trelic::boot_reset_type_address),
                                        guest_word(rdram, trelic::boot_memory_size_address)}}});
}

/// The scheduler's event log, oldest frame of the ring first: list B holds the task's
/// start and its SP and DP completions, list A its completion as a frame.
nlohmann::json read_event_log(uint8_t* rdram) {
    namespace log = ms::event_log;
    nlohmann::json lists = {{"a", nlohmann::json::array()}, {"b", nlohmann::json::array()}};
    const uint32_t current = guest_word(rdram, log::frame);
    for (uint32_t step = 1; step <= log::frame_count; ++step) {
        const uint32_t frame = (current + step) % log::frame_count;
        const std::pair<const char*, std::pair<uint32_t, uint32_t>> sources[] = {{"a", {log::counts_a, log::list_a}},
                                                                                 {"b", {log::counts_b, log::list_b}}};
        for (const auto& [name, where] : sources) {
            const uint32_t count = guest_word(rdram, where.first + 4 * frame);
            for (uint32_t i = 0; i < count && i < log::events_per_frame; ++i) {
                const game::kit::GuestRecord event(rdram,
                                                   where.second + log::frame_list_size * frame + log::event_size * i);
                lists[name].push_back({{"value", event.u32(log::event_value)}, {"state", event.u32(log::event_state)}});
            }
        }
    }
    return lists;
}

void end_session(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord own = own_state(rdram);
    if (own.u32(session_over) == 0) {
        own.set_u32(session_over, 1);
        game::kit::call_module_slot(rdram, ctx, ms::module_slots::controller, controller_end_session);
    }
}

bool receive(uint8_t* rdram, trelic_context* ctx, uint32_t work, uint32_t queue) {
    return game::kit::GuestCall(rdram, ctx)
               .word(work + queue)
               .word(work + received)
               .signed_word(pallix::OS_MESG_NOBLOCK)
               .call(osRecvMesg_trelic)
               .v0 == 0;
}

/// The scheduler swaps a finished frame's buffer in at the end of the frame's fields.
bool framebuffer_shown(uint8_t* rdram, trelic_context* ctx, uint32_t work) {
    const uint32_t shown = game::kit::GuestCall(rdram, ctx).call(osViGetCurrentFramebuffer_trelic).v0;
    return shown == game::kit::GuestRecord(rdram, work).u32(sc::task::framebuffer);
}

/// A controller read as the game makes one each frame: the port counts these polls.
void read_controllers(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t pads = own_state(rdram).u32(scene_block) + pads_offset;
    game::kit::GuestCall(rdram, ctx).word(0).call(osContStartReadData_trelic);
    game::kit::GuestCall(rdram, ctx).word(pads).call(osContGetReadData_trelic);
}

/// The controls run's poll, in place of the first picture's: the four ports read as the
/// game reads them each frame, for the player to see; the session ends once the player
/// has finished.
void poll_pads_for_player(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord own = own_state(rdram);
    if (is_controls_play_finished()) {
        if (own.u32(session_over) == 0) {
            trace().add("pad_polls_ended", {{"pass", own.u32(passes)}});
            end_session(rdram, ctx);
        }
        return;
    }
    const uint32_t pads = own.u32(scene_block) + pads_offset;
    // A port without input leaves its record as it was: each poll starts from zeros.
    game::kit::GuestCall(rdram, ctx).word(pads).word(0).word(4 * pad_record_bytes).call(qzMemSet);
    game::kit::GuestCall(rdram, ctx).word(0).call(osContStartReadData_trelic);
    game::kit::GuestCall(rdram, ctx).word(pads).call(osContGetReadData_trelic);
    const game::kit::GuestRecord read(rdram, pads);
    std::array<uint16_t, 4> buttons{};
    for (uint32_t port = 0; port < buttons.size(); ++port) {
        buttons[port] = read.u16(port * pad_record_bytes);
    }
    note_pad_poll(buttons);
}

/// The first picture, drawn again whenever the last frame is done, until the port has
/// written its screenshot.
void follow_first_picture(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord own = own_state(rdram);
    const uint32_t work = own.u32(work_area);
    while (receive(rdram, ctx, work, stage_queue)) {
        own.set_u32(stages_reached, own.u32(stages_reached) + 1);
    }
    // Input is read from the sixth frame on, once the video shows the task's
    // framebuffer: the port's screenshot switch counts these polls. A frame is done once
    // the renderer has read its list, not drawn it (its first frame waits for the
    // shaders), so a shot at a count of polls may still show the blank video: a test
    // that looks at the picture asks for its shots until it is there
    // (first_picture_shots.h).
    if (own.u32(frames_drawn) >= 6 && framebuffer_shown(rdram, ctx, work)) {
        if (scenario().pad_polls) {
            poll_pads_for_player(rdram, ctx);
        } else {
            read_controllers(rdram, ctx);
        }
    }
    if (scenario().pad_polls && own.u32(session_over) != 0) {
        return; // the player has finished: no more frames
    }
    if (!receive(rdram, ctx, work, done_queue)) {
        return;
    }
    own.set_u32(frames_drawn, own.u32(frames_drawn) + 1);
    if (own.u32(frames_drawn) == 1) {
        // The scheduler starts with the video blanked; a game lifts it once it has a frame to show.
        game::kit::GuestCall(rdram, ctx).word(0).call(osViBlack_trelic);
        // The game's VI mode has gamma on, which the picture's colours are not made for.
        game::kit::GuestCall(rdram, ctx).word(vi_gamma_off).call(osViSetSpecialFeatures_trelic);
    }
    if (std::filesystem::exists(scenario().screenshot)) {
        trace().add("first_picture_shot", {{"frames_drawn", own.u32(frames_drawn)},
                                           {"stages_reached", own.u32(stages_reached)},
                                           {"pass", own.u32(passes)},
                                           {"framebuffer_shown", framebuffer_shown(rdram, ctx, work)}});
        trace().add("vulkan_validation", {{"layer_loaded", test::vulkan_validation_layer_loaded()}});
        end_session(rdram, ctx);
        return;
    }
    queue_task(rdram, ctx, work);
}

void follow_graphics_task(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord own = own_state(rdram);
    const uint32_t work = own.u32(work_area);
    const uint32_t pass = own.u32(passes);
    if (scenario().first_picture) {
        follow_first_picture(rdram, ctx);
        return;
    }
    if (scenario().music) {
        follow_music(rdram, ctx);
        return;
    }
    if (scenario().moving_sound) {
        follow_moving_sound(rdram, ctx);
        return;
    }
    if (scenario().engine_sound) {
        if (own.u32(session_over) == 0 &&
            follow_engine_sound(rdram, ctx, own.address() + engine_sound_block)) {
            end_session(rdram, ctx);
        }
        return;
    }
    while (receive(rdram, ctx, work, stage_queue)) {
        own.set_u32(stages_reached, own.u32(stages_reached) + 1);
        trace().add("display_list_stage", {{"message", guest_word(rdram, work + received)}, {"pass", pass}});
    }
    if (receive(rdram, ctx, work, done_queue)) {
        own.set_u32(task_done, 1);
        trace().add("graphics_task_done", {{"message", guest_word(rdram, work + received)},
                                           {"pass", pass},
                                           {"event_log", read_event_log(rdram)}});
    }
    if (own.u32(task_done) != 0 && own.u32(stages_reached) == 2 && framebuffer_shown(rdram, ctx, work)) {
        trace().add("framebuffer_shown",
                    {{"framebuffer", game::kit::GuestRecord(rdram, work).u32(sc::task::framebuffer)}, {"pass", pass}});
        end_session(rdram, ctx);
    }
    // No pass limit: on a loaded machine the fields run on while the task is late.
    // A task that never completes ends the run through the program's quit fallback,
    // and its missing events fail the test.
}

} // namespace

TRELIC_FUNC void game_stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_entry(rdram, ctx, game_module);
}

/// Slot 1: one pass of the main loop.
TRELIC_FUNC void game_stand_in_pass(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord own = own_state(rdram);
    const uint32_t pass = own.u32(passes) + 1;
    own.set_u32(passes, pass);
    trace().call("game", 1, {pass});
    if (own.s32(entered_state) == ms::first_game_state) {
        if (pass == observe_pass) {
            observe_start_up(rdram, ctx);
        } else if (pass == change_pass) {
            game::kit::GuestRecord(rdram, ms::game_globals::record)
                .set_s32(ms::game_globals::next_game_state, graphics_state);
            trace().add("state_change_requested", {{"state", graphics_state}});
        }
    } else if (own.s32(entered_state) == graphics_state) {
        follow_graphics_task(rdram, ctx);
    }
}

/// Slot 2: enter a state.
TRELIC_FUNC void game_stand_in_enter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t entered = game::kit::Arguments(rdram, ctx).signed_word(0);
    own_state(rdram).set_s32(entered_state, entered);
    trace().add("state_entered",
                {{"state", entered},
                 {"handle", game::kit::guest_word(rdram, ms::qzGameModule)},
                 {"image", game_module.base()}});
    if (entered == graphics_state) {
        take_graphics_state_modules(rdram, ctx);
    } else {
        take_first_state_modules(rdram, ctx);
    }
    trace().add("module_slots", {{"CONT", guest_word(rdram, ms::module_slots::controller)},
                                 {"FONT", guest_word(rdram, ms::module_slots::font)},
                                 {"GMGR", guest_word(rdram, ms::module_slots::graphics_manager)}});
}

/// Slot 3: leave a state.
TRELIC_FUNC void game_stand_in_leave(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t left = game::kit::Arguments(rdram, ctx).signed_word(0);
    trace().add("state_left", {{"state", left}, {"passes", own_state(rdram).u32(passes)}});
}

} // namespace boot_e2e_game_module
} // namespace boot_e2e::stand_in

#undef GAME_STAND_IN_ROUTINES
