# The colour grading module: 5 export slots, code to 0x2000, its constants (deliberately
# unusual) from 0x2000 to 0x2020, then the two targets and GMGR's table word in the
# zero-initialised data to 0x2040.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "COLR"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x2000, 0x20

    .double 254.0                   # 0x2000: full intensity of a colour byte
    .double 30.0                    # 0x2008: full intensity of a 5-bit texel field
    .float  0.001953125             # 0x2010: the grey threshold of a saturation
    .float  60000.0                 # 0x2014: full intensity of a 16-bit intensity texel
    .space  8
