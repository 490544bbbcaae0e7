# The float matrices: 51 export slots, code to 0x3670, then the initialised data: the
# two quarter turns about x (the floats nearest +-pi/2, each other's negative, so that the
# 2D projection's turn undoes the view's and screen-space polygons stay at depth 0), then
# the module state (neighbours' tables, view, projection, view x projection, origin) to
# 0x3760.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "FMTX"
    .popsection
    .include "engine_module.inc"
    engine_module 51, 0x3670, 0

    .word   0x3FC90FDB              # quarter_turn (the 2D projection's turn), pi/2
    .word   0xBFC90FDB              # negative_quarter_turn (the view's turn), -pi/2
    .space  0x3760 - 0x3678
