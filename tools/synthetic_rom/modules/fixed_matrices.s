# The fixed-point matrix pool: 11 export slots, code to 0x4A0, no initialised data and
# the zero-initialised state (counts, neighbours' tables, capacity, current buffer,
# matrices used, the two buffers) to 0x4C8.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "IMTX"
    .popsection
    .include "engine_module.inc"
    engine_module 11, 0x4A0, 0x28
