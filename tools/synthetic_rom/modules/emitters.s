# The emitters: 38 export slots, code to 0x2A00, the default pitch and the volume
# scale (deliberately unusual: 0.75, and 20000.0 in place of the full-scale 32767),
# the address of the sound player record, which lies at the start of the
# zero-initialised state, and a word that no code reads to 0x2A20.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "EMIT"
    .popsection
    .include "engine_module.inc"
    engine_module 38, 0x2A00, 0x5F0

    .float  0.75                    # 0x2A00: default pitch
    .float  20000.0                 # 0x2A04: volume scale
    .word   0, 0
    .word   module_state            # 0x2A10: the sound player record
    .word   0
    .word   0x80000000              # 0x2A18: read by no code
    .word   0
