# The joint-animation module: 9 export slots and code to 0x1180; no initialised data,
# its five neighbours' tables in the zero-initialised data.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "JANM"
    .popsection
    .include "engine_module.inc"
    engine_module 9, 0x1180, 0x20
