# The model asset module: 3 export slots, code to 0xA40, then the initialised data:
# the extra record's scales K0, K1 and K2 (odd values, so that one written into the
# code shows), then the neighbours' tables in the zero-initialised data to 0xA60.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZMD"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0xA40, 0x10

    .float  0.375                   # 0xA40: extra_scale (K0)
    .float  2.5                     # 0xA44: extra_k1_scale
    .float  -0.75                   # 0xA48: extra_k2_scale
    .space  4
