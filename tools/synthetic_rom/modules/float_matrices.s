# The float matrices: 51 export slots, code to 0x3670, then the initialised data: the
# two quarter turns about x (deliberately not the nearest floats to +-pi/2, so that a
# turn written into the code shows, but each other's negative, so that the 2D projection's
# turn undoes the view's and screen-space polygons stay at depth 0), then the module state
# (neighbours' tables, view, projection, view x projection, origin) to 0x3760.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "FMTX"
    .popsection
    .include "engine_module.inc"
    engine_module 51, 0x3670, 0

    .float  1.375                   # quarter_turn (the 2D projection's turn)
    .float  -1.375                  # negative_quarter_turn (the view's turn)
    .space  0x3760 - 0x3678
