// TEXT's lifecycle and frame: its neighbours acquired, the 'QZTX' type looked up once,
// the frame-start callback on the graphics manager's frame-opening list that forgets
// the bound texture and counts binds afresh, and the shared texel buffer.
#include <iterator>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/textures/texture_binding_calls.h"
#include "game/engine/textures/texture_record.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "qev/translated_function.h"

namespace game::engine::texture_binding {

namespace {

// Keeps the state that texture binding runs on and supplies two lookups its routines share: from a
// texture id to the loaded record, and to the display-list cursor. qzTexInit has to run first,
// since it fills in the neighbour handles and the type index those lookups read. From then on the
// frame-start callback resets what the material code compares against and switches between two
// bind counters, so the finished frame's count stays readable during the next. qzTexShutdown takes
// the callback off again before giving up the handles.
static_assert(std::size(exports) == slot::count);

constexpr uint32_t shared_buffer_alignment = 8;
constexpr uint8_t shared_buffer_fill = 0xFF;

// Init and shutdown both ask here, so the callback is removed from the same list it was added to.
// The graphics manager's handle must be held at that time.
uint32_t frame_start_list(uint8_t* rdram, trelic_context* ctx) {
    return neighbours
        .call(rdram, ctx, state::graphics_module, engine::graphics_manager::slot::get_callback_list,
              {static_cast<uint32_t>(engine::graphics_manager::callback_list::begin_frame)})
        .v0;
}

} // namespace

const kit::GuestModule module(kit::four_cc("TEXT"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GMGR"), state::graphics_module},
    {kit::four_cc("CBCK"), state::callback_module},
    {kit::four_cc("TSEQ"), state::sequence_module},
};
} // namespace

// Defined after module because it is constructed from it, and objects in one source file are
// initialised in the order of their definitions.
const kit::ModuleNeighbours neighbours(module, neighbour_list);

uint32_t texture_of(uint8_t* rdram, uint32_t id) {
    namespace ms = main_segment;
    const int32_t type = module.cells(rdram).s32(state::texture_type);
    // A directory without the type has no texture loaded.
    if (type < 0) {
        return 0;
    }
    // The address of the type table is read afresh on each call. The type is an index into it, and
    // the negative case has to be gone before the cast, which would turn -1 into a huge offset.
    const uint32_t types = kit::guest_word(rdram, ms::asset_globals::types);
    const kit::GuestRecord type_record(rdram, types + ms::asset_type::record_size * static_cast<uint32_t>(type));
    // MENDED: an id past the directory's count has no texture; the game read past the
    // entries and took whatever word followed for a texture record.
    if ((id & textures::id_mask) >= type_record.u16(ms::asset_type::count)) {
        return 0;
    }
    const uint32_t entries = type_record.u32(ms::asset_type::entries);
    // A zero data word comes back unchanged, and callers read it as a texture that is not loaded.
    return kit::GuestRecord(rdram, entries + ms::asset_entry::record_size * (id & textures::id_mask))
        .u32(ms::asset_entry::data);
}

uint32_t list_cursor(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::graphics_module, engine::graphics_manager::slot::get_list_cursor).v0;
}

} // namespace game::engine::texture_binding

namespace texture_binding_module_cpp {

using namespace game::engine::texture_binding;
namespace kit = game::kit;

TRELIC_FUNC void qzTexInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    // The handles must be in place before the callback is added, as both finding the list and
    // adding to it are calls into neighbours.
    neighbours.acquire_all(rdram, ctx);
    s.set_s32(state::texture_type, kit::engine_asset_lookup_type(rdram, ctx, kit::four_cc("QZTX")));
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::add,
                    {frame_start_list(rdram, ctx), module.address_of(qzTexFrameStart_offset), 0, 0});
}

TRELIC_FUNC void qzTexShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::remove,
                    {frame_start_list(rdram, ctx), module.address_of(qzTexFrameStart_offset)});
    // Released last, because removing the callback above still goes through the graphics and
    // callback modules.
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzTexFrameStart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Parity alternates between 0 and 1 and picks one of two counters. Going from 0 to 1 clears
    // the second and leaves the first holding the count of the frame just ended.
    const uint32_t parity = s.u32(state::parity) ^ 1u;
    s.set_u32(state::parity, parity);
    s.set_u32(state::bind_counts + 4 * parity, 0);
    s.set_u32(state::cached_state, state_after_frame_start);
    // With the flag cleared, decide_load treats the next change of texture as the first of the
    // frame.
    s.set_s32(state::bound, 0);
    const uint32_t buffer = s.u32(state::shared_buffer);
    // The buffer exists only once qzTexGetSharedBuffer has been asked for it; until then there is
    // nothing to fill.
    if (buffer != 0) {
        kit::engine_fill_memory(rdram, ctx, buffer, shared_buffer_fill, game::engine::textures::shared_buffer_bytes);
    }
}

// Replaces only the cached state word. Unlike a frame start it leaves the bound flag and the bind
// counters standing, so decide_load still sees a texture as bound.
TRELIC_FUNC void qzTexInvalidate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::cached_state, state_invalidated);
}

TRELIC_FUNC void qzTexGetBindCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // The frame before the current one has its counter under the other parity.
    const uint32_t previous = s.u32(state::parity) ^ 1u;
    const int32_t which = kit::Arguments(rdram, ctx).signed_word(0);
    // Only selector 0 is answered with a count; any other value gives 0.
    kit::return_unsigned(ctx, which == 0 ? s.u32(state::bind_counts + 4 * previous) : 0);
}

TRELIC_FUNC void qzTexGetSharedBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Allocated on the first request and shared by later callers. If the allocation yields 0, that
    // is returned and the next call tries again.
    if (s.u32(state::shared_buffer) == 0) {
        s.set_u32(state::shared_buffer,
                  kit::engine_heap_allocate_aligned(rdram, ctx, game::engine::textures::shared_buffer_bytes,
                                                    shared_buffer_alignment));
    }
    kit::return_unsigned(ctx, s.u32(state::shared_buffer));
}

// Never allocates, so it returns 0 until qzTexGetSharedBuffer has obtained the buffer.
TRELIC_FUNC void qzTexPeekSharedBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, module.cells(rdram).u32(state::shared_buffer));
}

} // namespace texture_binding_module_cpp
