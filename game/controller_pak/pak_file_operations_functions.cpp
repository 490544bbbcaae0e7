/*
 * Pairs eight Controller Pak file routines with their guest addresses in one constant table, which
 * the main segment's function table can take in.
 */
#include "controller_pak/pak_file_operations.h"

namespace game::controller_pak {

const std::vector<kit::GuestFunction>& pak_file_operations_functions() {
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const std::vector<kit::GuestFunction> functions = {
        {osPfsAllocateFile_address, osPfsAllocateFile},
        {__osPfsAllocatePages_address, __osPfsAllocatePages},
        {osPfsDeleteFile_address, osPfsDeleteFile},
        {__osPfsReleasePages_address, __osPfsReleasePages},
        {osPfsFindFile_address, osPfsFindFile},
        {osPfsFreeBlocks_address, osPfsFreeBlocks},
        {osPfsNumFiles_address, osPfsNumFiles},
        {osPfsReadWriteFile_address, osPfsReadWriteFile},
    };
    return functions;
}

} // namespace game::controller_pak
