#pragma once
// The modules of the synthetic image: real game module name tags, tiny code. Their
// behaviour comes from host functions that tests register at the module's guest
// addresses (image start + the offsets below); the files only have to load and
// relocate like the game's.
//
// The image holds the modules image_module_lists.h names, each assembled from its
// stand-in in tools/synthetic_rom/modules/<module's namespace>.s. The modules not
// translated yet (test_module.inc) have:
//   module_entry    the entry (entryOffset); copies export_pointers into the export table
//   export_stubs    one 8-byte stub per export slot: slot k's function is at export_stubs + 8k
//   export_pointers in section 1: word k is stub k's address once relocated
//   module_name     in section 2: the name tag's four characters, then
//   state_pointer   a word holding the address of module_state once relocated
//   module_state    the zero-initialised data
// The translated engine modules and asset loaders (engine_module.inc) keep the entry
// and the stubs but have their code and data at the game's sizes, the data at the
// offsets the program's routines read. The translated drawing modules (view channels,
// sort layers, geometry builder, frame vertices, segment text) have their own shape
// instead: a return stub at every routine's place, `export_slot_<k>` at the routine of
// slot k, and the initialised data the routines read.
#include <cstdint>
#include <vector>

#include "synthetic_rom/module_file.h"

namespace synthetic_rom {

struct TestModule {
    uint32_t tag;
    uint32_t export_slots;
    bool packed_code;          // its 'CODE' chunk is stored as a 'GZIP' chunk
    bool drawing_module_shape; // `export_slot_<k>` marks slot k's routine in place of stubs
    ModuleFile module;         // module.bytes is the file as the image holds it
};

/// Offset from the image start of the function in export slot `slot`.
uint32_t export_function_offset(const TestModule& module, uint32_t slot);

/// The not-translated modules, then the program's modules in the program's order
/// (image_module_sources); throws when the module lists disagree.
std::vector<TestModule> build_test_modules();

} // namespace synthetic_rom
