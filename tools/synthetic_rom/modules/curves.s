# The curve module: 7 export slots and code to 0x6C0; no data.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "grph"
    .popsection
    .include "engine_module.inc"
    engine_module 7, 0x6C0, 0
