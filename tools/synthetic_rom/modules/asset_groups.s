# The asset-group type: shutdown, load and unload; code to 0x260, no data of its own.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZDS"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x260, 0
