# The font asset type: shutdown, load and unload.
    .include "test_module.inc"
    test_module QZFT, 3, 2, 4
