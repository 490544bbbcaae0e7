// Replay files through the file module: a format byte, the entry and frame counts, the
// run lengths and pad 0's entries of the counted entries, and the counted frames'
// durations. The name is made from the module's format and text and the scene's name.
// Neither operation tells its caller whether it worked.
#include "game/car/replay.h"
#include "game/front_end/file_reader.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace replay_files_cpp {

using namespace game::car::replay;
namespace kit = game::kit;
namespace filr_slot = game::front_end::file_reader::slot;

/// The file module's export table (a new reference each time, never given back).
uint32_t file_module(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, neighbour_words::utility,
                                 game::front_end::utility::slot::acquire_file_reader)
        .v0;
}

void make_name(uint8_t* rdram, trelic_context* ctx, uint32_t name, uint32_t format_cell, uint32_t text_cell) {
    const uint32_t scene = game::kit::export_slot(rdram, game::kit::guest_word(rdram, neighbour_words::scene),
                                                  game::world::scene::slot::scene_record);
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(name)
        .word(module.address_of(format_cell))
        .word(module.address_of(text_cell))
        .word(scene + foreign::scene_name)
        .call(game::main_segment::c_library::sprintf_address);
}

int32_t file_call(uint8_t* rdram, trelic_context* ctx, uint32_t files, uint32_t slot,
                  std::initializer_list<uint32_t> words) {
    return static_cast<int32_t>(
        kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, files, slot), words).v0);
}

TRELIC_FUNC void rply_saveFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t b = kit::Arguments(rdram, ctx).word(0);
    const uint32_t files = file_module(rdram, ctx);
    kit::GuestStackFrame frame(ctx, file::name_bytes + 8);
    const uint32_t name = frame.reserve(file::name_bytes);
    const uint32_t format = frame.reserve(1, 1);
    make_name(rdram, ctx, name, state::save_name_format, state::save_name_text);
    const int32_t handle = file_call(rdram, ctx, files, filr_slot::open, {name, file::write_flags, file::mode});
    if (handle < 0) {
        return;
    }
    const auto h = static_cast<uint32_t>(handle);
    const auto entries = kit::guest_word(rdram, b + buffer::entry_count);
    const auto frames = kit::guest_word(rdram, b + buffer::frame_count);
    kit::guest_put_u8(rdram, format, file::format);
    file_call(rdram, ctx, files, filr_slot::write, {h, format, 1});
    file_call(rdram, ctx, files, filr_slot::write, {h, b + buffer::entry_count, 4});
    file_call(rdram, ctx, files, filr_slot::write, {h, b + buffer::frame_count, 4});
    // QUIRK: the counts are the last frame's indices, so the file leaves out the last
    // entry and the last frame's duration; the game's own files have this shape.
    file_call(rdram, ctx, files, filr_slot::write, {h, b + buffer::run_lengths, entries});
    file_call(rdram, ctx, files, filr_slot::write, {h, b + buffer::pad0_entries, entry::size * entries});
    file_call(rdram, ctx, files, filr_slot::write, {h, b + buffer::frame_millis, frames});
    file_call(rdram, ctx, files, filr_slot::close, {h});
}

TRELIC_FUNC void rply_loadFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t b = kit::Arguments(rdram, ctx).word(0);
    const uint32_t files = file_module(rdram, ctx);
    kit::GuestStackFrame frame(ctx, file::name_bytes + 16);
    const uint32_t name = frame.reserve(file::name_bytes);
    const uint32_t counts = frame.reserve(8);
    const uint32_t format = frame.reserve(1, 1);
    make_name(rdram, ctx, name, state::load_name_format, state::load_name_text);
    const int32_t handle = file_call(rdram, ctx, files, filr_slot::open, {name, file::read_flags, file::mode});
    if (handle < 0) {
        return;
    }
    const auto h = static_cast<uint32_t>(handle);
    kit::guest_put_u8(rdram, format, 0);
    file_call(rdram, ctx, files, filr_slot::read, {h, format, 1});
    if (kit::guest_u8(rdram, format) == file::format) {
        // MENDED: the counts went straight into the buffer and sized the reads after them,
        // so a file with more entries or frames than the buffer holds wrote past it; such
        // a file is now refused whole and the buffer left as it was. Playback reads the
        // duration of frame frameCount too, so the last frame index a recording can reach
        // is the most a file may count.
        file_call(rdram, ctx, files, filr_slot::read, {h, counts, 4});
        file_call(rdram, ctx, files, filr_slot::read, {h, counts + 4, 4});
        const int32_t entries = kit::guest_s32(rdram, counts);
        const int32_t frames = kit::guest_s32(rdram, counts + 4);
        if (entries >= 0 && entries <= buffer::max_entries_one_player && frames >= 0 && frames < buffer::max_frames) {
            const kit::GuestRecord r(rdram, b);
            r.set_s32(buffer::entry_index, 0);
            r.set_s32(buffer::frame_index, 0);
            r.set_s32(buffer::entry_count, entries);
            r.set_s32(buffer::frame_count, frames);
            const auto e = static_cast<uint32_t>(entries);
            file_call(rdram, ctx, files, filr_slot::read, {h, b + buffer::run_lengths, e});
            file_call(rdram, ctx, files, filr_slot::read, {h, b + buffer::pad0_entries, entry::size * e});
            file_call(rdram, ctx, files, filr_slot::read, {h, b + buffer::frame_millis, static_cast<uint32_t>(frames)});
        }
    }
    file_call(rdram, ctx, files, filr_slot::close, {h});
}

} // namespace replay_files_cpp
