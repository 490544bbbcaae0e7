// One list of a group file: checked against its chunk before anything is acquired,
// then walked group by group, the type's module held around the group's ids so that
// the type's loader stays loaded while they are acquired or released.
#include "game/engine/ui/asset_groups.h"
#include "game/kit/chunk_cursor.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/asset_directory.h"
#include "qev/translated_function.h"

namespace game::engine::asset_groups {

std::optional<uint32_t> group_list_bytes(uint8_t* rdram, uint32_t data, uint32_t size) {
    uint32_t at = 0;
    for (;;) {
        if (size - at < list::tag_bytes) {
            return std::nullopt;
        }
        const uint32_t tag = kit::guest_be32(rdram, data + at);
        at += list::tag_bytes;
        if (tag == list::end_tag) {
            return at;
        }
        if (size - at < list::count_bytes) {
            return std::nullopt;
        }
        const uint32_t count = kit::guest_be16(rdram, data + at);
        at += list::count_bytes;
        if ((size - at) / list::id_bytes < count) {
            return std::nullopt;
        }
        at += count * list::id_bytes;
    }
}

} // namespace game::engine::asset_groups

namespace asset_groups_list_cpp {

using namespace game::engine::asset_groups;
namespace kit = game::kit;

TRELIC_FUNC void qzAssetGroupWalk(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t list_address = args.word(0);
    const uint32_t action = args.word(1);
    // The walk serves lists checked whole before (group_list_bytes): it reads to the closing tag.
    kit::GuestStackFrame frame(ctx, kit::chunk_cursor_frame_bytes);
    kit::ChunkCursor cursor(rdram, ctx, frame, list_address);
    for (uint32_t tag = cursor.u32(); tag != list::end_tag; tag = cursor.u32()) {
        // Modules are themselves assets of the module type: their ids are acquired by the
        // directory's own module loading, with no loader module around them.
        const bool held = tag != game::main_segment::module_asset_tag;
        if (held) {
            kit::acquire_module(rdram, ctx, tag);
        }
        const uint32_t count = cursor.u16();
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t id = cursor.u16();
            kit::GuestCall(rdram, ctx).word(tag).word(id).call(action);
        }
        if (held) {
            kit::release_module(rdram, ctx, tag);
        }
    }
}

} // namespace asset_groups_list_cpp
