# Stand-in for the geometry builder: a few slots, whose neighbours call it through its
# export table (tests put spies in its slots).
    .include "test_module.inc"
    test_module GEOM, 4, 2, 0x10
