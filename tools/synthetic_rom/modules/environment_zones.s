# The environment zone module: 9 export slots, code to 0x840, then the transition table,
# its count and the three list heads in the zero-initialised data to 0x880.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "envm"
    .popsection
    .include "engine_module.inc"
    engine_module 9, 0x840, 0x40
