# The font asset module: 3 export slots, code to 0x320, no initialised data and the
# zero-initialised last-loaded-font word to 0x330.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZFT"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x320, 0x10
