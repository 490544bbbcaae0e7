# Stand-in for the integer-matrix module: slots up to 10 (frame counter), whose neighbours call it through its
# export table (tests put spies in its slots).
    .include "test_module.inc"
    test_module IMTX, 11, 2, 0x10
