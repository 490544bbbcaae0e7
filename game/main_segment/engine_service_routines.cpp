// The main segment's routines behind the module kit's engine services.
#include "game/kit/engine_services.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"

namespace game::kit {

// Most entries are guest addresses, but parameter_get is the host function itself, because the
// parameter routines have no known guest address. The plain heap_allocate entry gives 8-byte
// alignment; callers needing another one go through heap_allocate_aligned. Designated initialisers
// must follow the member order of EngineServiceRoutines, so a new service has to be added at the
// matching position in both places.
const EngineServiceRoutines engine_service_routines = {
    .module_register = main_segment::qzModuleRegister_address,
    .module_acquire = main_segment::qzModuleAcquire_address,
    .module_release = main_segment::qzModuleRelease_address,
    .parameter_get = qzParamGet,
    .heap_allocate = main_segment::qzMemAlloc_address,
    .heap_allocate_aligned = main_segment::qzMemAllocAligned_address,
    .heap_free = main_segment::qzMemFree_address,
    .fill_memory = main_segment::qzMemSet_address,
    .file_open = main_segment::qzFileOpen_address,
    .file_read_chunk = main_segment::qzFileReadChunk_address,
    .file_close = main_segment::qzFileClose_address,
    .cursor_read = main_segment::qzCursorRead_address,
    .asset_get = main_segment::qzAssetGet_address,
    .asset_acquire = main_segment::qzAssetAcquire_address,
};

} // namespace game::kit
