# The lights module: 13 export slots, code to 0x16D0, its constants and the default
# response to 0x1710 (deliberately unusual: a colour scale of 1/200 in place of
# 1/255, skewed start and added-slot directions, a start colour of odd thirds and a
# default response of 1) and the zero-initialised state to 0x17D0.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "LGHT"
    .popsection
    .include "engine_module.inc"
    engine_module 13, 0x16D0, 0xC0

    .float  0.005                   # 0x16D0: colour scale k
    .space  12
    .word   1                       # 0x16E0: default response
    .float  0.0, 3.0, -4.0          # 0x16E4: start direction
    .float  0.3, 0.6, 0.9           # 0x16F0: start colour
    .float  -1.0, 2.0, 2.0          # 0x16FC: direction of an added slot
    .space  8
