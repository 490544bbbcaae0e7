# The string module: 6 export slots, code only (it keeps no data).
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "STRG"
    .popsection
    .include "engine_module.inc"
    engine_module 6, 0xD40, 0
