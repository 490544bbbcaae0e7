// The three lists' registrations, and the volume values' and volume kinds' answers: a
// word or a byte bound to a trigger volume, answered for the first volume (from the
// list's head, so the one added last) that holds a view's camera or a car.
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"
#include "qev/translated_function.h"

namespace environment_zones_lists_cpp {

using namespace game::world::environment_zones;
namespace kit = game::kit;
namespace volt_slot = game::tracks::volume_tests::slot;

bool holds(uint8_t* rdram, trelic_context* ctx, uint32_t volume, uint32_t kind, uint32_t index) {
    return kit::call_module_slot(rdram, ctx, module_words::volume_tests, volt_slot::query, {volume, kind, index}).v0 !=
           0;
}

/// A new node of `bytes` at the head of the list in cell `head`; 0 when the heap is full.
uint32_t push_node(uint8_t* rdram, trelic_context* ctx, uint32_t head, uint32_t bytes, uint32_t next_field) {
    const uint32_t node = kit::engine_heap_allocate(rdram, ctx, bytes);
    // MENDED: the allocation was not tested, so a full heap had the node written at 0.
    if (node == 0) {
        return 0;
    }
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestRecord(rdram, node).set_u32(next_field, s.u32(head));
    s.set_u32(head, node);
    return node;
}

TRELIC_FUNC void envm_addVolumeValue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t node = push_node(rdram, ctx, state::volume_values, volume_value::bytes, volume_value::next);
    if (node != 0) {
        const kit::GuestRecord n(rdram, node);
        n.set_u32(volume_value::volume, args.word(0));
        n.set_u32(volume_value::value, args.word(1));
    }
    kit::return_unsigned(ctx, node);
}

TRELIC_FUNC void envm_findVolumeValue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t index = args.word(0);
    const uint32_t out = args.word(1);
    for (uint32_t node = module.cells(rdram).u32(state::volume_values); node != 0;) {
        const kit::GuestRecord n(rdram, node);
        if (holds(rdram, ctx, n.u32(volume_value::volume), query_kind::view_camera, index)) {
            kit::guest_word(rdram, out) = n.u32(volume_value::value);
            kit::return_unsigned(ctx, 1);
            return;
        }
        node = n.u32(volume_value::next);
    }
    kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void envm_addZone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t node = push_node(rdram, ctx, state::zones, zone::bytes, zone::next);
    if (node != 0) {
        const kit::GuestRecord n(rdram, node);
        n.set_u32(zone::gate, args.word(0));
        n.set_u32(zone::atmosphere_a, args.word(1));
        n.set_u32(zone::atmosphere_b, args.word(2));
        n.set_u8(zone::id, static_cast<uint8_t>(args.word(3)));
    }
    kit::return_unsigned(ctx, node);
}

TRELIC_FUNC void envm_addVolumeKind(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t node = push_node(rdram, ctx, state::volume_kinds, volume_kind::bytes, volume_kind::next);
    if (node != 0) {
        const kit::GuestRecord n(rdram, node);
        n.set_u32(volume_kind::volume, args.word(0));
        n.set_u8(volume_kind::value, static_cast<uint8_t>(args.word(1)));
    }
    kit::return_unsigned(ctx, node);
}

TRELIC_FUNC void envm_findVolumeKind(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    for (uint32_t node = module.cells(rdram).u32(state::volume_kinds); node != 0;) {
        const kit::GuestRecord n(rdram, node);
        if (holds(rdram, ctx, n.u32(volume_kind::volume), query_kind::car, car)) {
            kit::return_unsigned(ctx, n.u8(volume_kind::value));
            return;
        }
        node = n.u32(volume_kind::next);
    }
    kit::return_unsigned(ctx, 0);
}

} // namespace environment_zones_lists_cpp
