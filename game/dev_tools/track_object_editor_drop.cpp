// Dropping the selected prop, power-up or letter onto what lies below it: a segment from
// the item straight down, tested against every category of the collision queries but the
// item's own display object; the nearest hit within the drop's depth becomes the item's
// height. Markers are not dropped.
#include <cstdint>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace track_object_editor_drop_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace isct = game::engine::collision_queries;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace scen = game::world::scene;

// One routine, drop_item, does the work for all three kinds; the exported routines choose only the
// list and where the position sits in its record. It finds the selected item's record and display
// object, asks the collision module for the nearest hit below, and writes the new height to the
// record first and then to the object. The camera is focused last, once both agree. Each early
// return comes before the first write, so a drop that cannot be done changes nothing.
static_assert(4 * isct::slot::sweep_nearest == 0x54 && 4 * dobj_slot::set_joint_matrix == 0x24 &&
              4 * fmtx_slot::identity == 0x1C && 4 * fvec_slot::copy == 0x1C && 4 * scen::slot::scene_record == 0x2C);

/// How far below the item the ground is looked for.
constexpr float drop_depth = 100.0f;
/// Every category the query tests (the ground plane z = 0 among them).
constexpr uint32_t every_category = 255;
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation_row = 12 * 4;

void drop_item(uint8_t* rdram, trelic_context* ctx, const ObjectList& list, uint32_t position_field) {
    const kit::GuestRecord cells = module.cells(rdram);
    const int32_t s = module.record(rdram, state::editor).s32(editor::selected);
    if (s < 0) {
        return;
    }
    // The list's cells hold array addresses, not the arrays, and the same index serves both, so it
    // must lie within the list. For prop 3 the handle is 12 bytes in and the position 3 * 44 + 8 =
    // 140 bytes in; for a pickup it is 3 * 16 + 4 = 52.
    const uint32_t slot = cells.u32(list.handles) + 4 * static_cast<uint32_t>(s);
    const int32_t handle = kit::guest_s32(rdram, slot);
    if (handle < 0) {
        return;
    }
    const uint32_t position = cells.u32(list.records) + list.record_bytes * static_cast<uint32_t>(s) + position_field;
    // The size must cover the four reservations below; a new one has to be added to this sum.
    kit::GuestStackFrame frame(ctx, 12 + 12 + isct::hit::size + matrix_bytes);
    const uint32_t start = frame.reserve(12);
    const uint32_t end = frame.reserve(12);
    const uint32_t hit = frame.reserve(isct::hit::size);
    const uint32_t matrix = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, slot_words::float_vectors, fvec_slot::copy, {start, position});
    kit::call_module_slot(rdram, ctx, slot_words::float_vectors, fvec_slot::copy, {end, position});
    // Only z changes, which keeps the segment vertical: an item at z = 30 is tested down to -70.
    kit::guest_put_f32(rdram, end + 8, kit::guest_f32(rdram, end + 8) - drop_depth);

    // This slot's word is used as the address of a record, not called as a routine.
    const uint32_t scene = kit::export_slot(rdram, kit::guest_word(rdram, slot_words::scene), scen::slot::scene_record);
    // The byte is sign-extended before it becomes an argument word, so -1 is passed as 0xFFFFFFFF
    // and not as 255.
    const auto scene_byte =
        static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s8(rdram, scene + scen::scene_record::terrain_id)));
    const uint32_t found =
        kit::call_module_slot(rdram, ctx, slot_words::intersection, isct::slot::sweep_nearest,
                              {start, end, 0, every_category, static_cast<uint32_t>(handle), scene_byte, hit})
            .v0;
    if (found == 0) {
        return;
    }
    // Only the height is taken, copied as raw bits: an item at (4, 7, 30) over a hit at z = 12
    // goes to (4, 7, 12).
    kit::guest_word(rdram, position + 8) = kit::guest_word(rdram, hit + isct::hit::point + 8);
    // The loop fills just three of the sixteen words, so the rest must be set first.
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {matrix});
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, matrix + translation_row + 4 * k) = kit::guest_word(rdram, position + 4 * k);
    }
    // The object has its own matrix, so it is moved here as well as the record.
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix,
                          {static_cast<uint32_t>(handle), 0, matrix});
    module.call(rdram, ctx, tedt_focusCamera_offset, {kit::guest_word(rdram, slot)});
}

TRELIC_FUNC void tedt_dropProp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    drop_item(rdram, ctx, props, prop::position);
}

TRELIC_FUNC void tedt_dropPowerUp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    drop_item(rdram, ctx, power_ups, pickup::position);
}

TRELIC_FUNC void tedt_dropLetter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    drop_item(rdram, ctx, letters, pickup::position);
}

} // namespace track_object_editor_drop_cpp
