// The placement file of the scene: named after the scene's track tag, read through the
// file module that the utility module hands out, and passed on list by list: point
// lights to lght, scenery instances (placed by a matrix built from the record) to
// smak, and two point lists to the battle module. Every record is read into the same
// stack buffer; the modules that keep a record copy it.
#include "game/battle/battle.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/file_reader.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_calls.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"
#include "qev/translated_function.h"

namespace track_data_placement_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace filr_slot = game::front_end::file_reader::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace scene = game::world::scene;
namespace lght_slot = game::world::scene_lights::slot;
namespace smak_slot = game::effects::knockable_objects::slot;
namespace batl_slot = game::battle::battle::slot;

namespace {

constexpr uint32_t axis_x = 'x';
constexpr uint32_t axis_z = 'z';

/// The file module's read of `count` bytes into `buffer` (its result is not consulted).
void read_bytes(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t buffer, uint32_t count) {
    neighbours.call(rdram, ctx, state::file_module, filr_slot::read, {static_cast<uint32_t>(file), buffer, count});
}

uint8_t read_byte(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t buffer) {
    read_bytes(rdram, ctx, file, buffer, 1);
    return kit::guest_u8(rdram, buffer);
}

void add_light(uint8_t* rdram, trelic_context* ctx, uint32_t record) {
    const kit::GuestRecord r(rdram, record);
    const Vec3 at = load_vec3(rdram, record + placement::light::position);
    const Vec3 first = load_vec3(rdram, record + placement::light::first);
    const Vec3 second = load_vec3(rdram, record + placement::light::second);
    kit::GuestCall(rdram, ctx)
        .single(at.x)
        .single(at.y)
        .single(at.z)
        .single(r.f32(placement::light::radius))
        .single(first.x)
        .single(first.y)
        .single(first.z)
        .single(second.x)
        .single(second.y)
        .single(second.z)
        .word(r.u8(placement::light::kind))
        .call_export(kit::guest_word(rdram, module_words::scene_lights), lght_slot::add_point_light);
}

void place_prop(uint8_t* rdram, trelic_context* ctx, uint32_t record, uint32_t m) {
    const kit::GuestRecord r(rdram, record);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    store_vec3(rdram, m + 0x30, load_vec3(rdram, record + placement::prop::position));
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::rotate,
                          {m, r.u32(placement::prop::rotation_z), axis_z});
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::rotate,
                          {m, r.u32(placement::prop::rotation_x), axis_x});
    kit::call_module_slot(
        rdram, ctx, module_words::float_matrices, fmtx_slot::scale,
        {m, r.u32(placement::prop::scale), r.u32(placement::prop::scale + 4), r.u32(placement::prop::scale + 8)});
    kit::call_module_slot(rdram, ctx, module_words::knockables, smak_slot::place, {r.u8(placement::prop::kind), m});
}

/// One of the battle module's point lists: each point appended to `list`.
void add_points(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t record, uint32_t list) {
    const uint8_t count = read_byte(rdram, ctx, file, record);
    for (uint32_t k = 0; k < count; ++k) {
        read_bytes(rdram, ctx, file, record, placement::point::size);
        // The arenas store the battle module's table; a track scene has none, and its
        // points are read and passed over.
        if (kit::guest_word(rdram, module_words::battle) != 0) {
            kit::call_module_slot(rdram, ctx, module_words::battle, batl_slot::add_spawn_point,
                                  {list, record + placement::point::position});
        }
    }
}

void release_file_module(uint8_t* rdram, trelic_context* ctx) {
    kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::release_file_reader);
}

} // namespace

TRELIC_FUNC void tdta_loadPlacementFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::file_module,
              kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::acquire_file_reader).v0);
    // MENDED: without a file module its null table was called through.
    if (s.u32(state::file_module) == 0) {
        release_file_module(rdram, ctx);
        return;
    }
    kit::GuestStackFrame frame(ctx, placement::name_bytes + 48 + 64);
    const uint32_t name = frame.reserve(placement::name_bytes);
    const uint32_t record = frame.reserve(48, 8);
    const uint32_t m = frame.reserve(64, 8);
    const uint32_t scene_record =
        game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene), scene::slot::scene_record);
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(name)
        .word(module.address_of(state::placement_format))
        .word(module.address_of(state::placement_prefix))
        .word(scene_record + scene::scene_record::track_tag)
        .call(game::main_segment::c_library::sprintf_address);
    const auto file = static_cast<int32_t>(
        neighbours
            .call(rdram, ctx, state::file_module, filr_slot::open, {name, placement::open_flags, placement::open_mode})
            .v0);
    if (file < 0) {
        release_file_module(rdram, ctx);
        return;
    }
    if (read_byte(rdram, ctx, file, record) == placement::version) {
        const uint8_t lights = read_byte(rdram, ctx, file, record);
        for (uint32_t k = 0; k < lights; ++k) {
            read_bytes(rdram, ctx, file, record, placement::light::size);
            add_light(rdram, ctx, record);
        }
        const uint8_t props = read_byte(rdram, ctx, file, record);
        for (uint32_t k = 0; k < props; ++k) {
            read_bytes(rdram, ctx, file, record, placement::prop::size);
            place_prop(rdram, ctx, record, m);
        }
        add_points(rdram, ctx, file, record, placement::first_point_list);
        add_points(rdram, ctx, file, record, placement::second_point_list);
    }
    neighbours.call(rdram, ctx, state::file_module, filr_slot::close, {static_cast<uint32_t>(file)});
    release_file_module(rdram, ctx);
}

} // namespace track_data_placement_cpp
