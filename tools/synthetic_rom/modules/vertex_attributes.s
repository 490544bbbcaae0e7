# The vertex attribute module: 5 export slots, code to 0x12A0, no initialised data, and
# TEXT's export table in the zero-initialised data at 0x12A0.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "VATR"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x12A0, 0x4
