#include "main_segment/asset_directory.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& asset_directory_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {0x80001360u, qzAssetDirInit},
        {0x800015D4u, qzAssetGetRefCount},
        {0x80001654u, qzAssetCount},
        {0x800016A4u, qzAssetGetLocation},
        {0x80001724u, qzAssetGet},
        {0x800017A4u, qzAssetGetSize},
        {0x80001824u, qzAssetLoad},
        {0x800019A8u, qzModuleRegister},
        {0x800019B8u, qzAssetAcquire},
        {0x80001A68u, qzAssetRelease},
        {0x80001BC0u, qzAssetUnload},
        {0x80001C6Cu, qzAssetClearRefCounts},
        {0x80001EACu, qzAssetFindType},
        {0x80001F38u, qzAssetLookupType},
        {0x80001FC4u, qzAssetCheckId},
        {0x80002004u, qzAssetTypeRomStart},
        {0x80002088u, qzAssetGetRomUsage},
        {0x8000218Cu, qzAssetGetMemUsage},
        {0x8000226Cu, qzAssetFindByRomAddress},
        {0x80002390u, qzAssetSetTextureLinks},
    };
    return functions;
}

} // namespace game::main_segment
