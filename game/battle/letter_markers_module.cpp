// lttr's start and stop: the entry holds the letter models and textures and the record
// block for the module's life; the shutdown frees every marker's display object, the block
// and the assets in the order they were taken.
#include <iterator>

#include "game/battle/letter_markers.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::battle::letter_markers {

const kit::GuestModule module(kit::four_cc("lttr"), routines(), code_bytes, exports);

// The kind is one byte at 0x08, which puts the flag right behind it at 0x09. The values follow
// MarkerLayout's field order, and the true selects the vectors module for spawn's position copy.
const marker_modules::MarkerLayout layout{module,
                                          state::kinds,
                                          kind_count,
                                          record_count,
                                          state::record_block,
                                          marker_modules::KindField::byte,
                                          record_flag,
                                          true,
                                          lttr_preDrawCallback_offset};

} // namespace game::battle::letter_markers

namespace letter_markers_module_cpp {

using namespace game::battle::letter_markers;
namespace kit = game::kit;

static_assert(std::size(exports) == slot::count);
// Callers pick a routine by its slot number, so a reordered export list has to stop the build here
// instead of sending a spawn call to another routine.
static_assert(slot::shutdown == 0 && slot::spawn == 1 && slot::get_kind_info == 2);

struct HeldAsset {
    uint32_t type;
    uint32_t id;
};
// The entry and the shutdown walk this one list, so what is acquired and what is released cannot
// drift apart when an asset is added.
constexpr HeldAsset held_assets[] = {{kit::four_cc("QZMD"), 257},  {kit::four_cc("QZMD"), 258},
                                     {kit::four_cc("QZMD"), 260},  {kit::four_cc("QZMD"), 259},
                                     {kit::four_cc("QZTX"), 1000}, {kit::four_cc("QZTX"), 1001},
                                     {kit::four_cc("QZTX"), 1022}, {kit::four_cc("QZTX"), 1020}};

// Needs the word in its first argument for registering the exports. The block comes last and takes
// 20 x 36 = 720 bytes; if the heap cannot give it, the assets stay held and spawn places nothing.
TRELIC_FUNC void lttr_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    for (const HeldAsset& asset : held_assets) {
        kit::engine_asset_acquire(rdram, ctx, asset.type, asset.id);
    }
    game::battle::marker_modules::allocate_records(rdram, ctx, layout);
}

// The display objects go before the assets, so no marker still shows a model when that model is
// released.
TRELIC_FUNC void lttr_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::battle::marker_modules::free_records(rdram, ctx, layout);
    for (const HeldAsset& asset : held_assets) {
        kit::engine_asset_release(rdram, ctx, asset.type, asset.id);
    }
}

} // namespace letter_markers_module_cpp
