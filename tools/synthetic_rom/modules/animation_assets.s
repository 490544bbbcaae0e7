# The animation asset module: 3 export slots and code to 0x480; it keeps no data.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZAN"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x480, 0
