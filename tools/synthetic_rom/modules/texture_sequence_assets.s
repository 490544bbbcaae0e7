# The texture sequence asset module: 4 export slots, code to 0x360, no initialised data
# and the zero-initialised peek flag to 0x370.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZTS"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0x360, 0x10
