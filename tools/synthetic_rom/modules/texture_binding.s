# The texture binding module: 11 export slots (the last one a data address; its stub only
# keeps the shape), code to 0xCC0, initialised data to 0xCF0 and zero-initialised data to
# 0xD30. The data holds deliberately odd values: a static list that is not the usual
# combiner reset, a last texture-enable level that is not 0, and a cached state word and
# alpha threshold before the first frame that no material gives.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "TEXT"
    .popsection
    .include "engine_module.inc"
    engine_module 11, 0xCC0, 0x40

    # 0xCC0: the static list, called when no texture applies.
    .word   0xE7000000, 0x00000000
    .word   0xFA000000, 0x5A3C1E0F      # a primitive colour
    .word   0xFCFFFFFF, 0xFFFE793C
    .word   0xDF000000, 0x00000000
    .word   0x00000020                  # 0xCE0: last texture-enable level
    .word   0x00000ABC                  # 0xCE4: cached state word before the first frame
    .byte   0x7F                        # 0xCE8: cached alpha threshold before the first frame
    .space  7
