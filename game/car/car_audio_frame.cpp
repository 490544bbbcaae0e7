// The per-car frame of the car audio: a car's sound record made, the listeners following their
// views, the view volume taken when the view changes, cars silenced while wrecked or paused,
// and the detailed updates (road, engine, skid, ambient sources) run in that order.
#include "game/car/car_audio_calls.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion.h"
#include "qev/translated_function.h"

namespace car_audio_frame_cpp {

using namespace game::car::car_audio;
namespace kit = game::kit;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;

// Near zero but not zero: the road and engine voices turned down to it are left running, not
// stopped.
constexpr float silent = 0.0001f;

// Does no range check. Both callers keep k below state::listener_count first.
uint32_t listener_entry(uint32_t k) {
    return cell(state::listeners + listener::size * k);
}

// Asked every frame, so a car falls silent on entering one of these three states and is unmuted on
// the first frame outside them, unless the game is paused.
bool silencing_state(uint16_t motion_state) {
    return motion_state == 5 || motion_state == 6 || motion_state == 7;
}

// Fills in the record before starting the voices, because caud_startEngineVoices reads the
// record's engine_sound to find its sample ids and writes the voice numbers back into the same
// record. The caller gets the record's guest address.
TRELIC_FUNC void caud_createCarSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t engine_sound = args.word(0);
    const uint32_t player = args.word(1);
    const uint32_t r = kit::engine_heap_allocate(rdram, ctx, object::size);
    // Gives the listener a valid orientation until caud_bindListener or the per-frame update
    // copies a camera's view matrix over it.
    matrix_identity(rdram, ctx, r + object::listener_matrix);
    const kit::GuestRecord record(rdram, r);
    record.set_u16(object::road_sound, object::created_road_sound);
    record.set_u32(object::engine_sound, engine_sound);
    module.call(rdram, ctx, caud_startEngineVoices_offset, {r, player});
    kit::return_unsigned(ctx, r);
}

// The listeners are refreshed first, even for a car that is paused or silenced. Then come the view
// volume and the muting decision, and a car that gets past both early returns runs the detailed
// updates.
TRELIC_FUNC void caud_updateCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord context(rdram, c);
    const kit::GuestRecord s = cells(rdram);
    {
        // The list of camera addresses is needed in this block alone, so the frame is destroyed at
        // its closing brace, before the further guest calls below.
        kit::GuestStackFrame frame(ctx, 4 * state::view_list_room);
        const uint32_t views = frame.reserve(4 * state::view_list_room);
        // The callee writes the camera addresses into `views` and answers how many there are in
        // v0.
        const int32_t count = static_cast<int32_t>(
            kit::call_module_slot(rdram, ctx, neighbour_words::screen, scrn_slot::get_cameras, {views}).v0);
        // MENDED: entries past the fourth would be read and written beyond the listener table.
        for (int32_t k = 0; k < count && k < static_cast<int32_t>(state::listener_count); ++k) {
            const uint32_t camera = kit::guest_word(rdram, views + 4 * static_cast<uint32_t>(k));
            const kit::GuestRecord entry(rdram, listener_entry(static_cast<uint32_t>(k)));
            // MENDED: an unbound entry (no record, channel -1) matched a camera without a
            // channel and had the view matrix written at guest address 0x10.
            if (entry.s32(listener::channel) == kit::guest_s16(rdram, camera + foreign::camera_channel) &&
                entry.u32(listener::sound_record) != 0) {
                // Camera k is compared with entry k alone, not searched for. The matrix lands in
                // the bound car's sound record, and the table entry itself stays as it was.
                matrix_copy(rdram, ctx, entry.u32(listener::sound_record) + object::listener_matrix,
                            camera + foreign::camera_view_matrix);
            }
        }
    }
    // While paused the flag is left set, so a view change made during a pause is applied on the
    // first frame after it.
    if (!paused(rdram) && s.u8(state::view_changed) != 0) {
        module.call(rdram, ctx, caud_applyView_offset, {c});
        s.set_u8(state::view_changed, 0);
    }
    const uint32_t sound_record = context.u32(context::sound);
    const uint32_t player = context.u32(context::player);
    const uint16_t motion_state = static_cast<uint16_t>(
        neighbours.call(rdram, ctx, state::motn_exports, motn_slot::motion_state, {context.u32(context::motion)}).v0);
    // The muted byte is decided anew each frame: caud_silenceCar sets it and caud_unmuteCar clears
    // it.
    if (silencing_state(motion_state)) {
        module.call(rdram, ctx, caud_silenceCar_offset, {sound_record, player});
    } else {
        module.call(rdram, ctx, caud_unmuteCar_offset, {player});
    }
    // Has to come after the unmute above, which would otherwise clear the muted byte of a paused
    // car in an ordinary motion state.
    if (paused(rdram)) {
        module.call(rdram, ctx, caud_silenceCar_offset, {sound_record, player});
        return;
    }
    // QUIRK: the muted byte is looked up by the camera's channel, not by the player.
    const int16_t channel = kit::guest_s16(rdram, context.u32(context::camera) + foreign::camera_channel);
    // Leaving here keeps the updates below from raising again the volumes that caud_silenceCar has
    // turned down.
    if (kit::guest_u8(rdram, cell(state::muted) + static_cast<uint32_t>(static_cast<int32_t>(channel))) != 0) {
        return;
    }
    const int16_t surface =
        static_cast<int16_t>(module.call(rdram, ctx, caud_surfaceUnderCar_offset, {context.u32(context::car)}).v0);
    // Stored before the updates run, because the road and skid updates pick their samples by this
    // cell.
    s.set_u16(state::surface_under_car, static_cast<uint16_t>(surface));
    module.call(rdram, ctx, caud_updateRoad_offset, {c});
    module.call(rdram, ctx, caud_updateEngine_offset, {c});
    module.call(rdram, ctx, caud_updateSkid_offset, {c});
    module.call(rdram, ctx, caud_updateAmbientSources_offset, {c});
}

/// The view volume of the context's camera preset, on the skid and straight on the engine voices.
TRELIC_FUNC void caud_applyView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord context(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = cells(rdram);
    const int32_t preset = kit::guest_s32(rdram, context.u32(context::camera) + foreign::camera_preset);
    // QUIRK: a camera without a preset (-1) reads the word before the table.
    s.set_f32(state::view_volume, kit::guest_f32(rdram, cell(state::view_volumes) + 4 * static_cast<uint32_t>(preset)));
    // Runs after the view volume has been stored, since the skid level is computed from that cell.
    module.call(rdram, ctx, caud_applySkidViewVolume_offset, {context.u32(context::player)});
    const kit::GuestRecord record(rdram, context.u32(context::sound));
    const float base = s.f32(state::view_engine_volume) * s.f32(state::view_volume);
    // The voice fields are 16 bits wide and guest memory is big-endian, so the voice number is in
    // the second byte: voice 7 is stored as 0x0007, and the byte at +1 is 7.
    emit_volume(rdram, ctx, record.u8(object::engine_low_voice + 1), base * volume_factor(rdram, ctx));
    emit_volume(rdram, ctx, record.u8(object::engine_high_voice + 1), base * volume_factor(rdram, ctx));
}

// Road and engine voices are turned down but keep their handles, while the skid and loop voices
// are released by number. The road handle is one for all cars, so another car's road update can
// raise it again.
TRELIC_FUNC void caud_silenceCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord record(rdram, args.word(0));
    const uint32_t p = args.word(1);
    const kit::GuestRecord s = cells(rdram);
    set_volume(rdram, ctx, cell(state::road_handle), silent);
    set_volume(rdram, ctx, player_handle(state::engine_high_handles, p), silent);
    // The low voice exists in one-player races only; with more players its handle was never
    // started.
    if (players(rdram) == 1) {
        const uint32_t low = player_handle(state::engine_low_handles, p);
        set_volume(rdram, ctx, low, silent);
        // Leaves the low voice at the bottom of its range until the next engine update computes a
        // pitch from the speed.
        set_pitch(rdram, ctx, low,
                  kit::guest_f32(rdram, record.u32(object::engine_sound) + engine_sounds::low_pitch_min));
    }
    if (s.u8(state::skid_active + p) != 0) {
        sound(rdram, ctx, sndm_slot::release_emitter, {s.u8(state::skid_voice + p)});
    }
    if (s.u8(state::loop_active + p) != 0) {
        sound(rdram, ctx, sndm_slot::release_emitter, {s.u8(state::loop_voice + p)});
    }
    s.set_u8(state::muted + p, 1);
}

// Clears the byte and nothing else. The volumes come back because the updates later in the same
// frame set them again.
TRELIC_FUNC void caud_unmuteCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    cells(rdram).set_u8(state::muted + kit::Arguments(rdram, ctx).word(0), 0);
}

TRELIC_FUNC void caud_currentTrack(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, current_track(rdram));
}

// Table index and camera channel are the same number here, so entry 2 listens to channel 2.
TRELIC_FUNC void caud_bindListener(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord context(rdram, args.word(0));
    const uint32_t k = args.word(1);
    // The unsigned comparison also turns away a negative index, as -1 arrives as 0xFFFFFFFF.
    if (k >= state::listener_count) {
        return;
    }
    const kit::GuestRecord entry(rdram, listener_entry(k));
    const uint32_t record = context.u32(context::sound);
    entry.set_u32(listener::sound_record, record);
    entry.set_s32(listener::channel, static_cast<int32_t>(k));
    // Copies the view at once, so the record does not have to wait for the next caud_updateCar to
    // hold the right matrix.
    matrix_copy(rdram, ctx, record + object::listener_matrix,
                context.u32(context::camera) + foreign::camera_view_matrix);
}

} // namespace car_audio_frame_cpp
