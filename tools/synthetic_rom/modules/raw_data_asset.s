# The raw data asset type: 4 export slots, code to 0x150, the keep-in-ROM flag in
# the zero-initialised data.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZRW"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0x150, 0x10
