# The track data asset module: 3 export slots, code only.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZTT"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x220, 0
