// The main segment's routines behind the module kit's engine services.
#include "game/kit/engine_services.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "game/main_segment/profiling.h"

namespace game::kit {

const EngineServiceRoutines engine_service_routines = {
    .module_register = main_segment::qzModuleRegister_address,
    .module_acquire = main_segment::qzModuleAcquire_address,
    .module_release = main_segment::qzModuleRelease_address,
    .parameter_get = qzParamGet,
    .heap_allocate = main_segment::qzMemAlloc_address,
    .heap_allocate_aligned = main_segment::qzMemAllocAligned_address,
    .heap_free = main_segment::qzMemFree_address,
    .fill_memory = main_segment::qzMemSet_address,
    .copy_memory = main_segment::qzMemCopy_address,
    .asset_get = main_segment::qzAssetGet_address,
    .asset_acquire = main_segment::qzAssetAcquire_address,
    .asset_release = main_segment::qzAssetRelease_address,
    .asset_count = main_segment::qzAssetCount_address,
    .asset_lookup_type = main_segment::qzAssetLookupType_address,
    .asset_location = main_segment::qzAssetGetLocation_address,
    .asset_ref_count = main_segment::qzAssetGetRefCount_address,
    .file_open = main_segment::qzFileOpen_address,
    .file_close = main_segment::qzFileClose_address,
    .file_next_chunk = main_segment::qzFileNextChunk_address,
    .file_read_chunk = main_segment::qzFileReadChunk_address,
    .cursor_read = main_segment::qzCursorRead_address,
    .file_size = main_segment::qzFileGetSize_address,
    .file_form_type = main_segment::qzFileGetFormType_address,
    .file_find_chunk = main_segment::qzFileFindChunk_address,
    .profile_add = main_segment::qzProfAdd_address,
};

} // namespace game::kit
