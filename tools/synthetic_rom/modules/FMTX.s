# Stand-in for the float-matrix module: slots up to 30 (view matrix), whose neighbours call it through its
# export table (tests put spies in its slots).
    .include "test_module.inc"
    test_module FMTX, 31, 2, 0x10
