# The display-list command editor: 9 export slots, code to 0x600, then the combiner input
# names' addresses, the three index tables and the names themselves. The tables are not
# the console's: colour a's last selector names the key centre, colour selector 15 names
# the scale, alpha d's last selector names the centre, alpha c's first the LOD fraction.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "dled"
    .popsection
    .include "engine_module.inc"
    engine_module 9, 0x600, 0

    # 0x600: the 22 names
    .word   name_0, name_1, name_2, name_3, name_4, name_5, name_6, name_7, name_8, name_9, name_10
    .word   name_11, name_12, name_13, name_14, name_15, name_16, name_17, name_18, name_19, name_20, name_21
    # 0x658: colour inputs a, b, c, d by selector 0..8
    .word   0, 1, 2, 3, 4, 5, 6, 7, 21
    .word   0, 1, 2, 3, 4, 5, 9, 10, 8
    .word   0, 1, 2, 3, 4, 5, 12, 13, 14
    .word   0, 1, 2, 3, 4, 5, 6, 8, 8
    # 0x6E8: colour selectors 9..16, any input
    .word   15, 16, 17, 18, 19, 20, 11, 8
    # 0x708: alpha inputs a, b, c, d by selector 0..7
    .word   12, 13, 14, 15, 16, 17, 6, 8
    .word   12, 13, 14, 15, 16, 17, 6, 8
    .word   18, 13, 14, 15, 16, 17, 19, 8
    .word   12, 13, 14, 15, 16, 17, 6, 9
name_0:  .asciz "COMBINED"
name_1:  .asciz "TEXEL0"
name_2:  .asciz "TEXEL1"
name_3:  .asciz "PRIMITIVE"
name_4:  .asciz "SHADE"
name_5:  .asciz "ENVIRONMENT"
name_6:  .asciz "ONE"
name_7:  .asciz "NOISE"
name_8:  .asciz "ZERO"
name_9:  .asciz "CENTER"
name_10: .asciz "K4"
name_11: .asciz "SCALE"
name_12: .asciz "COMBINED_ALPHA"
name_13: .asciz "TEXEL0_ALPHA"
name_14: .asciz "TEXEL1_ALPHA"
name_15: .asciz "PRIMITIVE_ALPHA"
name_16: .asciz "SHADE_ALPHA"
name_17: .asciz "ENV_ALPHA"
name_18: .asciz "LOD_FRACTION"
name_19: .asciz "PRIM_LOD_FRAC"
name_20: .asciz "K5"
name_21: .asciz "KEY_CENTER"
