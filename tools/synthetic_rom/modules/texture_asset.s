# The texture asset loader: 3 export slots, code to 0xA40, no initialised data and the
# zero-initialised state (neighbours' tables, texel-block count and limit) to 0xA58.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZTX"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0xA40, 0x18
