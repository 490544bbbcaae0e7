# The explosion module: 4 export slots, code to 0x4B0 and no initialised data, then the
# table of twenty slots and the sound handle in the zero-initialised data to 0x650.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "expl"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0x4B0, 0x1A0
