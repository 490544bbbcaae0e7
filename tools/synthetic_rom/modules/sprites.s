# The sprite module: 11 export slots, code to 0x1E00, then the three position biases
# (deliberately odd and different) and the attribute word that stands before the
# first pass; the pool, the neighbours and the drawing state in the zero-initialised
# data to 0x1E40.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "SPRT"
    .popsection
    .include "engine_module.inc"
    engine_module 11, 0x1E00, 0x30

    .float  0.375                   # 0x1E00: bias of the first row's edges
    .float  0.8125                  # 0x1E04: bias of the edges before the first tile drawn
    .float  0.1875                  # 0x1E08: bias of the edges after it
    .half   0x0083                  # 0x1E0C: attributes before the first pass
    .half   0
