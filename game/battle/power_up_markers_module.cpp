// pwup's start and stop: the entry holds the record block and the power-up model for the
// module's life; the shutdown frees every marker's display object, the block and the model.
#include <iterator>

#include "game/battle/power_up_markers.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::battle::power_up_markers {

const kit::GuestModule module(kit::four_cc("pwup"), routines(), code_bytes, exports);

// The kind is an s16 at 0x08 and 0x09, so the flag sits one byte later than in lttr, at 0x0A. The
// false makes spawn copy the position word by word.
const marker_modules::MarkerLayout layout{module,
                                          state::kinds,
                                          kind_count,
                                          record_count,
                                          state::record_block,
                                          marker_modules::KindField::half,
                                          record_flag,
                                          false,
                                          pwup_preDrawCallback_offset};

} // namespace game::battle::power_up_markers

namespace power_up_markers_module_cpp {

using namespace game::battle::power_up_markers;
namespace kit = game::kit;

static_assert(std::size(exports) == slot::count);
// Callers use the slot numbers directly, so the order of the export list is fixed here.
static_assert(slot::shutdown == 0 && slot::spawn == 1 && slot::get_kind_info == 2);

constexpr uint32_t model = kit::four_cc("QZMD");
constexpr uint32_t held_model = 52;

// The block takes 30 x 36 = 1080 bytes. A failed allocation is not reported back, so the model is
// acquired either way and the release in the shutdown still has its match.
TRELIC_FUNC void pwup_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    game::battle::marker_modules::allocate_records(rdram, ctx, layout);
    kit::engine_asset_acquire(rdram, ctx, model, held_model);
}

// Marker objects are freed while the model is still held, the reverse of the order in the entry
// reads as block first, then model, for the same reason: no object outlives the model it shows.
TRELIC_FUNC void pwup_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::battle::marker_modules::free_records(rdram, ctx, layout);
    kit::engine_asset_release(rdram, ctx, model, held_model);
}

} // namespace power_up_markers_module_cpp
