# The texture link table loader: 2 export slots, code to 0x280 and nothing else.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZTP"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0x280, 0
