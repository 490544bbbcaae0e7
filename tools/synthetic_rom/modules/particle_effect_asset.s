# The particle-effect asset module: 3 export slots, code to 0xE90, its constants
# (deliberately unusual) from 0xE90 to 0xEB8, then the neighbours' table words, the
# copies of the particle table's variables, the load's scratch and its emitter list in
# the zero-initialised data to 0x12F0.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZPX"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0xE90, 0x438

    .text
    .float  3.25                    # 0xE90: the duration of durationMode 1
    .float  -7.5                    # 0xE94: every emitter's start time at load
    .space  0xEA8 - 0xE98
    .float  1.5, 1.25, 0.75, 0.5    # 0xEA8: a trail's first four widths
