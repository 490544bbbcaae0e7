// The draw calls the terrain's pass runs for a queued object: the standard draw sends
// each part's joint matrix (pushed onto its parent's, or loaded whole) and hands the
// part's materials to the render state; the facing draw first turns the root about z
// to face the eye. Parts are listed depth first, so after each part the matrices of
// the parts it closes are popped. The depth-rectangle clear fills the lower screen's
// depth buffer for objects drawn over everything.
#include <bit>

#include "game/engine/objects/display_objects_calls.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/display_list.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"
#include "renderer/common/console_graphics.h"

namespace display_objects_drawing_cpp {

using namespace game::engine::display_objects;
namespace records = game::engine::model_records;
using game::kit::GuestRecord;

/// gSPMatrix flags of qzMtxLoad: pushed and loaded whole, or pushed and multiplied on.
constexpr uint32_t load_whole = 3;
constexpr uint32_t multiply_on = 1;
/// Where the root's turn goes while a facing draw runs: elements 0, 1, 4 and 5.
constexpr uint32_t turned_elements[] = {0, 4, 16, 20};

// A zero `function` means the object has no callback. Otherwise the callback runs at once with its
// stored argument first and the object's address second, so the draw code after the call sees
// whatever it changed in the record.
void call_callback(uint8_t* rdram, trelic_context* ctx, uint32_t function, uint32_t argument, uint32_t object) {
    if (function != 0) {
        game::kit::GuestCall(rdram, ctx).word(argument).word(object).call(function);
    }
}

/// Appends the object's index to the drawn list.
void note_drawn(uint8_t* rdram, uint32_t object) {
    const GuestRecord s = module.cells(rdram);
    const uint32_t count = s.u16(state::drawn_count);
    if (static_cast<int32_t>(count) >= s.s32(state::capacity)) {
        return; // a list drawn more often than once per object in a pass stays within its array
    }
    // Entries are 4-byte pool indices, not addresses, so entry 3 lies 12 bytes into the list.
    game::kit::guest_word(rdram, s.u32(state::drawn_list) + 4 * count) = object_index(rdram, object);
    s.set_u16(state::drawn_count, static_cast<uint16_t>(count + 1));
}

// `count` is taken by value and `depth` by reference, so a caller may pass one variable for both
// and still get every pop. A zero or negative count pops nothing.
void pop_matrices(uint8_t* rdram, trelic_context* ctx, int32_t count, int32_t& depth) {
    for (int32_t k = 0; k < count; ++k) {
        neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::pop);
        --depth;
    }
}

/// Sends a matrix moved by minus the matrix module's origin, loaded whole.
void load_from_origin(uint8_t* rdram, trelic_context* ctx, uint32_t local, uint32_t matrix) {
    // The moved matrix goes into the scratch at `local`, so the object's own joint matrix keeps
    // its true position for later passes.
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::sub_origin, {local, matrix});
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::load, {local, load_whole});
}

void draw_material(uint8_t* rdram, trelic_context* ctx, uint32_t material) {
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::apply, {material});
}

/// How one walk over the parts of a level differs between the two draws.
struct Walk {
    // Uses the part's index as its joint, walks on past part 31 and past a hidden tail, and sends
    // no reflection matrix.
    bool facing;
    // The joint matrices are complete in themselves, so each one is loaded whole instead of being
    // multiplied onto its parent's.
    bool load_all;
    // Sets one bit in the first material of part 0 while that material is drawn.
    bool mark_first;
};

// Pushes a matrix for each part it does not skip and keeps the number still pushed in `depth`.
// With part depths 0, 1, 2, 1 the pops after the first three parts are 0, 0 and 2, the last two
// closing parts 2 and 1 before part 3 is multiplied onto the root; the two matrices left are
// popped at the end. `local` must be guest scratch for one matrix, and it is overwritten
// repeatedly.
void walk_parts(uint8_t* rdram, trelic_context* ctx, const GuestRecord& object, const GuestRecord& level,
                const Walk& walk, uint32_t local) {
    const uint32_t parts = level.u32(records::level::parts);
    const int32_t count = level.u8(records::level::part_count);
    const uint32_t mask = object.u32(dobj::part_mask);
    const uint8_t user = object.u8(dobj::user_byte);
    int32_t mode = 0;
    int32_t depth = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Every part from i on is hidden.
        if (!walk.facing && (i >= 32 || ~mask < (1u << i))) {
            break;
        }
        const GuestRecord part(rdram, parts + records::part::bytes * static_cast<uint32_t>(i));
        // The last part takes 0 as its next depth, because reading the following record would run
        // past the end of the array.
        const bool last = i == count - 1;
        const int32_t next_depth =
            last ? 0 : GuestRecord(rdram, part.address() + records::part::bytes).u8(records::part::depth);
        const uint8_t part_flags = part.u8(records::part::part_flags);
        // Only a facing walk gets here with i at 32 or more, and those parts count as visible.
        const bool hidden = i < 32 && ((mask >> i) & 1) != 0;
        const bool geometry = !hidden && (part_flags & part_flag::no_geometry) == 0;
        if (!geometry && (part_flags & part_flag::skipped_when_hidden) != 0) {
            if (!last) {
                // The skipped part pushed nothing, so there is no matrix of its own to pop and the
                // count lacks the + 1 used below. Going from depth 2 to depth 1 pops one matrix,
                // that of the earlier part at depth 1.
                pop_matrices(rdram, ctx, part.u8(records::part::depth) - next_depth, depth);
            }
            continue;
        }
        const uint32_t joint = walk.facing ? static_cast<uint32_t>(i) : part.u8(records::part::joint);
        const uint32_t matrix = joint_matrix(object, joint);
        if (i == 0 || walk.load_all) {
            load_from_origin(rdram, ctx, local, matrix);
        } else {
            // A part without geometry still gets here unless it is flagged as skipped, because its
            // children are multiplied onto its matrix.
            neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::load, {matrix, multiply_on});
        }
        ++depth;
        if (geometry) {
            if (!walk.facing) {
                const auto set_object_matrix = [&](uint32_t object_mode) {
                    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::sub_origin,
                                    {local, joint_matrix(object, 0)});
                    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::set_reflection,
                                    {local, object_mode});
                };
                // `user` stays the same for the whole walk, so only one of these two cases can
                // occur, and `mode` makes it happen at most once. Both send the root's matrix, not
                // the part's: a marked part with mode 1, a nonzero user byte with mode 0.
                if (part.u8(records::part::marked) != 0 && user == 0 && mode != 1) {
                    mode = 1;
                    set_object_matrix(1);
                }
                if (user != 0 && mode != 2) {
                    mode = 2;
                    set_object_matrix(0);
                }
            }
            const uint32_t materials = part.u32(records::part::materials);
            for (uint32_t j = 0; j < part.u8(records::part::material_count); ++j) {
                const uint32_t material = materials + records::material::bytes * j;
                // The material record belongs to the model, which other objects may name too. The
                // whole state word is therefore put back right after the draw, or the mark would
                // show on them as well.
                if (walk.mark_first && i == 0 && j == 0) {
                    const GuestRecord marked(rdram, material);
                    const uint32_t previous = marked.u32(records::material::state);
                    marked.set_u32(records::material::state, previous | marked_material_bit);
                    draw_material(rdram, ctx, material);
                    marked.set_u32(records::material::state, previous);
                } else {
                    draw_material(rdram, ctx, material);
                }
            }
        }
        if (last) {
            break;
        }
        // The + 1 is the part's own matrix. A child next (depth 1 to 2) gives 0 and keeps it for
        // the child; a sibling next (1 to 1) gives 1.
        pop_matrices(rdram, ctx, part.u8(records::part::depth) - next_depth + 1, depth);
    }
    // Every way out of the loop ends here with `depth` matrices still pushed, so the stack is left
    // as the walk found it.
    pop_matrices(rdram, ctx, depth, depth);
}

// The level byte is the one qzDobjFramePass stored when it queued the draw. It is not checked
// against the model's number of levels.
GuestRecord level_of(uint8_t* rdram, const GuestRecord& model, const GuestRecord& object) {
    return {rdram, model.u32(records::model::levels) + records::level::bytes * object.u8(dobj::level)};
}

TRELIC_FUNC void qzDobjDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord object(rdram, game::kit::Arguments(rdram, ctx).word(1));
    // The callback runs before the flags, the model and the matrices are read, so it can still
    // change them or stop this draw by clearing the drawable flag.
    call_callback(rdram, ctx, object.u32(dobj::pre_draw), object.u32(dobj::pre_draw_argument), object.address());
    const uint8_t flags = object.u8(dobj::flags);
    if ((flags & flag::drawable) == 0) {
        return;
    }
    const uint32_t model_address = loaded_model(rdram, ctx, object.u16(dobj::model));
    if (model_address == 0 || object.u32(dobj::matrices) == 0) {
        return; // unloaded since the pass queued it
    }
    // The light field is sign-extended: the 0xFFFF set by qzDobjAlloc goes out as -1.
    neighbours.call(rdram, ctx, state::light_module, lght_slot::set_default_response,
                    {static_cast<uint32_t>(static_cast<int32_t>(object.s16(dobj::light)))});
    // Noted only after the checks above, so an object whose draw was given up does not enter the
    // list.
    note_drawn(rdram, object.address());
    if ((flags & flag::clear_depth) != 0) {
        module.call(rdram, ctx, qzDobjClearDepthRect_offset);
    }
    game::kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t local = frame.reserve(matrix_bytes, 8);
    walk_parts(rdram, ctx, object, level_of(rdram, GuestRecord(rdram, model_address), object),
               {false, (flags & flag::absolute_matrices) != 0, (flags & flag::mark_first_material) != 0}, local);
    // The early returns skip this, so a post-draw callback cannot count on running after each
    // pre-draw callback.
    call_callback(rdram, ctx, object.u32(dobj::post_draw), object.u32(dobj::post_draw_argument), object.address());
}

// Unlike the standard draw, this one does not test the drawable flag, set a default light, or act
// on the flags for depth clearing, absolute matrices and marking.
TRELIC_FUNC void qzDobjDrawFacing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord object(rdram, game::kit::Arguments(rdram, ctx).word(1));
    // These are the root's position minus the eye's, as the frame pass stored them. They are read
    // before the callback, so the turn uses the values from before it ran.
    const float dx = object.f32(dobj::eye_dx);
    const float dy = object.f32(dobj::eye_dy);
    call_callback(rdram, ctx, object.u32(dobj::pre_draw), object.u32(dobj::pre_draw_argument), object.address());
    const uint32_t model_address = loaded_model(rdram, ctx, object.u16(dobj::model));
    if (model_address == 0 || object.u32(dobj::matrices) == 0) {
        return;
    }
    const GuestRecord model(rdram, model_address);
    note_drawn(rdram, object.address());
    float h =
        neighbours.call(game::kit::GuestCall(rdram, ctx).single(dx * dx + dy * dy), state::math_module, math_slot::sqrt)
            .f0;
    // Keeps the division below defined when the eye is straight above or below the root, where dx
    // and dy are both 0.
    if (h < 1.0f) {
        h = 1.0f;
    }
    const float nx = dx / h;
    const float ny = dy / h;
    const float scale = model.f32(records::model::bounds_scale);
    const GuestRecord root(rdram, joint_matrix(object, 0));
    // Saved as raw words, so the restore gives back the exact bits.
    uint32_t saved[4];
    for (int k = 0; k < 4; ++k) {
        saved[k] = root.u32(turned_elements[k]);
    }
    // The rows (-ny, nx) and (-nx, -ny) are perpendicular, and the second points from the root to
    // the eye. For dx = 30, dy = 40 and scale 2, h is 50, nx 0.6 and ny 0.8, which gives -0.4,
    // 0.3, -0.3, -0.4: two rows of length 0.5. Dividing by the scale matches the 1 / bounds_scale
    // that qzDobjSetModel puts on a fresh root.
    const float turned[4] = {-ny / scale, nx / scale, -nx / scale, -ny / scale};
    for (int k = 0; k < 4; ++k) {
        root.set_f32(turned_elements[k], turned[k]);
    }
    {
        game::kit::GuestStackFrame frame(ctx, matrix_bytes);
        const uint32_t local = frame.reserve(matrix_bytes, 8);
        walk_parts(rdram, ctx, object, level_of(rdram, model, object), {true, false, false}, local);
    }
    // Restored before the post-draw callback, so the callback and later passes see the object's
    // own rotation, not the one made for this eye.
    for (int k = 0; k < 4; ++k) {
        root.set_u32(turned_elements[k], saved[k]);
    }
    call_callback(rdram, ctx, object.u32(dobj::post_draw), object.u32(dobj::post_draw_argument), object.address());
}

TRELIC_FUNC void qzDobjClearDepthRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t cursor = neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::get_list_cursor).v0;
    const uint32_t depth_buffer = neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::get_depth_buffer).v0;
    const uint32_t frame_buffer = neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::get_draw_buffer).v0;
    const auto sync = [&] { neighbours.call(rdram, ctx, state::render_state_module, stat_slot::pipe_sync); };
    const auto append = [&](uint32_t w0, uint32_t w1) {
        sync();
        game::kit::append_command(rdram, cursor, w0, w1);
    };
    const auto colour_image = [&](uint32_t address) {
        // The command's width field holds the width less one in 12 bits, so 320 is sent as 319.
        // The address is turned into a physical one because the RDP does not read virtual
        // addresses.
        const uint32_t width =
            neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::get_screen_width).v0 & 0xFFFF;
        const uint32_t physical = game::kit::GuestCall(rdram, ctx).word(address).call(osVirtualToPhysical_trelic).v0;
        append(rcp::commandWord0(rcp::G_SETCIMG) | (rcp::G_IM_FMT_RGBA << 21) | (rcp::G_IM_SIZ_16b << 19) |
                   ((width - 1) & 0xFFF),
               physical);
    };
    constexpr uint32_t set_render_mode = 0xE200001Cu; // gDPSetRenderMode's othermode-low word
    constexpr uint32_t set_cycle_type = 0xE3000A01u;  // gDPSetCycleType's othermode-high word
    // This opaque mode neither compares nor updates depth, which has to be off in fill mode. The
    // depth buffer is then set as the colour image, so that the fill writes into it.
    append(set_render_mode, rcp::G_RM_OPA_SURF | rcp::G_RM_OPA_SURF2);
    append(set_cycle_type, rcp::G_CYC_FILL);
    append(rcp::commandWord0(rcp::G_SETFILLCOLOR), 0);
    colour_image(depth_buffer);
    // gDPFillRectangle(2, 120, 310, 235) in the 320 by 240 screen.
    append(rcp::commandWord0(rcp::G_FILLRECT) | (310u << 14) | (235u << 2), (2u << 14) | (120u << 2));
    append(set_cycle_type, rcp::G_CYC_2CYCLE);
    // The colour image must go back to the draw buffer, or everything drawn next would land in the
    // depth buffer.
    colour_image(frame_buffer);
    sync();
}

} // namespace display_objects_drawing_cpp
