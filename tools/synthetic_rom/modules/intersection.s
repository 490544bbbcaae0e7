# The intersection module: 17 export slots, code to 0x2630, its thresholds and the
# axis choice's jump table to 0x2670 (the thresholds deliberately unusual), and the
# MATH and FVEC table words in the zero-initialised data.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "ISCT"
    .popsection
    .include "engine_module.inc"
    engine_module 17, 0x2630, 0x10

    .float  123.0                   # 0x2630: start of the sphere test's edge minimum
    .float  0.3                     # 0x2634: |N.z| threshold, scaled segment test
    .rept   7                       # 0x2638: the axis choice's cases, code addresses
    .word   export_stubs + 15 * 8
    .endr
    .float  0.7                     # 0x2654: |N.z| threshold, segment test
    .space  0x18
