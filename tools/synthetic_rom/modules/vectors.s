# The vector module: 33 export slots, code to 0xBD0, the angle conversion's constants
# to 0xBF0 (deliberately unusual: a pole threshold of 1.25 and odd periods) and the
# MATH table word in the zero-initialised data.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "FVEC"
    .popsection
    .include "engine_module.inc"
    engine_module 33, 0xBD0, 0x10

    .float  1.25                    # 0xBD0: pole threshold
    .float  3.0                     # upper wrap bound
    .float  6.5                     # period subtracted above it
    .float  6.0                     # period added below the lower bound
    .float  -3.0                    # lower wrap bound
    .float  -1.0                    # lower fold bound
    .space  8
