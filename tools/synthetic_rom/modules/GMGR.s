# The graphics manager: slots up to 29 (the state change's first call).
    .include "test_module.inc"
    test_module GMGR, 30, 1, 0x100
