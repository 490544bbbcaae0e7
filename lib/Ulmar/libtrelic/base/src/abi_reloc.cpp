// The section address table that relocated code reads (RELOC_HI16, RELOC_LO16);
// the runtime's code-section table points it at its storage when sections are registered.
#include "trelic/abi_reloc.h"

uint32_t* section_addresses = nullptr;
