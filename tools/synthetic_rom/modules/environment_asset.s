# The environment asset type: 3 export slots, code to 0x380, no data of its own.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZEN"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x380, 0
