# The level stub: 2 export slots and code to 0x50; it has no data.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "lev1"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0x50, 0
