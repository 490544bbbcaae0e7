# The spray ribbon module: 5 export slots, code to 0x1050, its constants (deliberately
# unusual), drawing matrix and sound flag from 0x1050 to 0x10C0, then the eight ribbons
# and the spray sound's voice record in the zero-initialised data to 0x1770.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "spry"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x1050, 0x6B0

    .text
    .float  0.625                   # 0x1050: the spray sound's level factor
    .float  0.4375                  # 0x1054: the least segment length
    .float  700.0                   # 0x1058: the upper limit of t
    .float  -650.0                  # 0x105C: the lower limit of t
    .float  0.1875                  # 0x1060: the width change per 12 length units
    .float  1.25                    # 0x1064: the base width
    .space  0x1070 - 0x1068
    # 0x1070: the drawing matrix, vertex units (1/15) back to world units; its
    # position row takes each ribbon's origin.
    .float  0.0666666701436, 0, 0, 0
    .float  0, 0.0666666701436, 0, 0
    .float  0, 0, 0.0666666701436, 0
    .float  0, 0, 0, 1
    .word   1                       # 0x10B0: the spray sound is idle
    .space  0x10C0 - 0x10B4
