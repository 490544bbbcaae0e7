// The trackers: creating one over a volume list, clearing every answer at the start of
// a frame, and the query that answers from the tracker, working an answer out first when
// this frame has none yet.
#include <cstdint>

#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/tracks/volume_tests.h"
#include "qev/translated_function.h"

namespace volume_tests_trackers_cpp {

using namespace game::tracks::volume_tests;
namespace kit = game::kit;

namespace {

struct KindAnswers {
    uint32_t offset;  // of the kind's answer bytes in the tracker
    uint32_t count;   // answer bytes the tracker has for it
    uint32_t routine; // the test that works one out
};

constexpr KindAnswers kinds[kind::count] = {
    {tracker::view_eye, tracker::views, volt_testViewEye_offset},
    {tracker::view_point, tracker::views, volt_testViewPoint_offset},
    {tracker::car, tracker::cars, volt_testCar_offset},
};

} // namespace

TRELIC_FUNC void volt_addVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = kit::Arguments(rdram, ctx).word(0);
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, tracker::size);
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    const kit::GuestRecord t(rdram, address);
    t.set_u32(tracker::next, cells.u32(state::trackers));
    cells.set_u32(state::trackers, address);
    t.set_u32(tracker::volume_list, kit::engine_asset_acquire(rdram, ctx, volume_list_type, id));
    for (uint32_t k = 0; k < tracker::answer_bytes; ++k) {
        t.set_u8(tracker::answers + k, answer::unknown);
    }
    kit::return_unsigned(ctx, address);
}

TRELIC_FUNC void volt_resetAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t address = module.cells(rdram).u32(state::trackers); address != 0;) {
        const kit::GuestRecord t(rdram, address);
        for (uint32_t k = 0; k < tracker::answer_bytes; ++k) {
            t.set_u8(tracker::answers + k, answer::unknown);
        }
        address = t.u32(tracker::next);
    }
}

TRELIC_FUNC void volt_query(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t which = args.word(1);
    const int32_t index = args.signed_word(2);
    if (address == 0 || which >= kind::count) {
        kit::return_signed(ctx, 0);
        return;
    }
    const KindAnswers& k = kinds[which];
    // MENDED: an index past the kind's answer bytes read (and its test wrote) the tracker's
    // other bytes, its link or the heap beyond; such an index is outside every volume.
    if (index < 0 || static_cast<uint32_t>(index) >= k.count) {
        kit::return_signed(ctx, 0);
        return;
    }
    const kit::GuestRecord t(rdram, address);
    const uint32_t at = k.offset + static_cast<uint32_t>(index);
    if (t.u8(at) == answer::unknown) {
        module.call(rdram, ctx, k.routine, {address, static_cast<uint32_t>(index)});
    }
    kit::return_signed(ctx, static_cast<int8_t>(t.u8(at)));
}

} // namespace volume_tests_trackers_cpp
