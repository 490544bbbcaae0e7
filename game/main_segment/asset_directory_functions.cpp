#include "main_segment/asset_directory.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& asset_directory_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {qzAssetDirInit_address, qzAssetDirInit},
        {qzAssetGetRefCount_address, qzAssetGetRefCount},
        {qzAssetCount_address, qzAssetCount},
        {qzAssetGetLocation_address, qzAssetGetLocation},
        {qzAssetGet_address, qzAssetGet},
        {qzAssetGetSize_address, qzAssetGetSize},
        {qzAssetLoad_address, qzAssetLoad},
        {qzModuleRegister_address, qzModuleRegister},
        {qzAssetAcquire_address, qzAssetAcquire},
        {qzAssetRelease_address, qzAssetRelease},
        {qzAssetUnload_address, qzAssetUnload},
        {qzAssetClearRefCounts_address, qzAssetClearRefCounts},
        {qzAssetFindType_address, qzAssetFindType},
        {qzAssetLookupType_address, qzAssetLookupType},
        {qzAssetCheckId_address, qzAssetCheckId},
        {qzAssetTypeRomStart_address, qzAssetTypeRomStart},
        {qzAssetGetRomUsage_address, qzAssetGetRomUsage},
        {qzAssetGetMemUsage_address, qzAssetGetMemUsage},
        {qzAssetFindByRomAddress_address, qzAssetFindByRomAddress},
        {qzAssetSetTextureLinks_address, qzAssetSetTextureLinks},
    };
    return functions;
}

} // namespace game::main_segment
