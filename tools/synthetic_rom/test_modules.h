#pragma once
// The modules of the synthetic image: real game module name tags, tiny code. Their
// behaviour comes from host functions that tests register at the module's guest
// addresses (image start + the offsets below); the files only have to load and
// relocate like the game's.
//
// Most modules (tools/synthetic_rom/modules/<tag>.s) have:
//   module_entry    the entry (entryOffset); copies export_pointers into the export table
//   export_stubs    one 8-byte stub per export slot: slot k's function is at export_stubs + 8k
//   export_pointers in section 1: word k is stub k's address once relocated
//   module_name     in section 2: the name tag's four characters, then
//   state_pointer   a word holding the address of module_state once relocated
//   module_state    the zero-initialised data
// The translated engine modules GMGR, CBCK, STAT, TEXT, LGHT, IMTX, FMTX, MATH, FVEC, QUAT,
// grph, ISCT, QERY, TSEQ, MODL, TERR, UENV, SPRT, TANM, DOBJ, JANM, isct, VATR, COLR, AEAR, udyn, AMGR, MIDI, EMIT, sndm and the asset loaders QZTX, QZTP,
// QZTS, QZMD, QZAN, QZTR, QZCT, QZRW, QZEN and QZBT (engine_module.inc) keep the
// entry and the stubs but have their code and data at the game's sizes, the data at
// the offsets the program's routines read. The translated drawing modules (CHAN,
// SORT, GEOM, DGEO, ULED) have their own shape instead: a return stub at every
// routine's place, `export_slot_<k>` at the routine of slot k, and the initialised
// data the routines read.
#include <cstdint>
#include <vector>

#include "synthetic_rom/module_file.h"

namespace synthetic_rom {

struct TestModule {
    uint32_t tag;
    uint32_t export_slots;
    bool packed_code;  // its 'CODE' chunk is stored as a 'GZIP' chunk
    bool translated;   // a drawing module: `export_slot_<k>` marks slot k's routine in place of stubs
    ModuleFile module; // module.bytes is the file as the image holds it
};

/// Offset from the image start of the function in export slot `slot`.
uint32_t export_function_offset(const TestModule& module, uint32_t slot);

/// 'game', 'CONT', 'FONT', 'GMGR', 'QZFT', then the translated 'CHAN', 'SORT',
/// 'GEOM', 'DGEO' and 'ULED', then 'CBCK', 'STAT' and the modules those two and GMGR
/// call ('TEXT', 'LGHT', 'IMTX', 'FMTX', 'MATH'), then the engine's math and collision
/// modules 'FVEC', 'QUAT', 'grph', 'ISCT' and 'QERY', then the texture asset loaders
/// 'QZTX' and 'QZTP', the texture sequence modules 'TSEQ' and 'QZTS', the model module
/// 'MODL' and the model and animation asset modules 'QZMD' and 'QZAN', the terrain's
/// 'TERR', 'QZTR', 'QZCT' and 'QZRW', the environment module 'UENV' and its asset type
/// 'QZEN', the sprites 'SPRT' and the tiled-bitmap loader 'QZBT', then the texture
/// scrolling module 'TANM', the display objects 'DOBJ', the joint animation 'JANM', the
/// collision queries 'isct', then the vertex attribute module 'VATR', then the colour grading 'COLR', then the ears 'AEAR', then the dynamics 'udyn',
/// the audio manager 'AMGR', the music module 'MIDI', the emitters 'EMIT' and the sound manager 'sndm', in this order.
std::vector<TestModule> build_test_modules();

} // namespace synthetic_rom
