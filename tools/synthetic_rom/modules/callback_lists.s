# The callback lists: 7 export slots, code only.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "CBCK"
    .popsection
    .include "engine_module.inc"
    engine_module 7, 0x420, 0
