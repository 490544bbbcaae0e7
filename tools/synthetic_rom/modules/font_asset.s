# The font asset type: shutdown, load and unload.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZFT"
    .popsection
    .include "test_module.inc"
    test_module QZFT, 3, 2, 4
