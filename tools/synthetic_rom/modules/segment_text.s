# The segment-font printer: the routines' places, then its 14-segment font.
# Segments: 0 top, 1 upper right, 2 lower right, 3 bottom, 4 lower left, 5 upper left,
# 6 middle (the seven that digits use), 7 upper-left diagonal, 8 upper centre,
# 9 upper-right diagonal, 10 lower-left diagonal, 11 lower centre, 12 lower-right
# diagonal, 13 dot. Glyphs are 10 x 14 design units, y upward.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "ULED"
    .popsection
    .set    noreorder
    .text
    .org    0x0
    .globl  module_entry
module_entry:
    jr      $ra                     # entry
    nop
    .org    0xC0
    .globl  export_slot_0
export_slot_0:
    jr      $ra                     # shutdown
    nop
    .org    0x100
    .globl  export_slot_1
export_slot_1:
    jr      $ra                     # print
    nop
    .org    0x1C0
    .globl  export_slot_2
export_slot_2:
    jr      $ra                     # print_dec
    nop
    .org    0x1E0
    .globl  export_slot_3
export_slot_3:
    jr      $ra                     # print_bin
    nop
    .org    0x200
    .globl  export_slot_4
export_slot_4:
    jr      $ra                     # print_hex
    nop
    .org    0x220
    .globl  export_slot_5
export_slot_5:
    jr      $ra                     # set_cursor
    nop
    .org    0x260
    .globl  export_slot_6
export_slot_6:
    jr      $ra                     # set_size
    nop
    .org    0x300
    .globl  export_slot_7
export_slot_7:
    jr      $ra                     # set_color
    nop
    .org    0x380
    .globl  export_slot_8
export_slot_8:
    jr      $ra                     # printf
    nop
    .org    0x580
    jr      $ra                     # print_number
    nop
    .org    0x680
    jr      $ra                     # draw_digit
    nop
    .org    0x700
    jr      $ra                     # draw_char
    nop
    .org    0x800
    .data
    .globl  character_masks, digit_masks, glyph_vertices, group_lists, minus_list, segment_list_table
character_masks:                        # codes '*' to 'Z'
    .half   0x1FC0, 0x0940, 0x0400, 0x0040, 0x2000, 0x0600, 0x003F, 0x0006
    .half   0x005B, 0x004F, 0x0066, 0x006D, 0x007D, 0x0007, 0x007F, 0x006F
    .half   0x0900, 0x0500, 0x1200, 0x0048, 0x0480, 0x2803, 0x017B, 0x0077
    .half   0x094F, 0x0039, 0x090F, 0x0079, 0x0071, 0x003D, 0x0076, 0x0909
    .half   0x001E, 0x1270, 0x0038, 0x02B6, 0x10B6, 0x003F, 0x0073, 0x103F
    .half   0x1073, 0x006D, 0x0901, 0x003E, 0x0630, 0x1436, 0x1680, 0x0A80
    .half   0x0609
    .org    0x68
digit_masks:                            # values 0 to 15
    .byte   0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71
    .org    0x80
glyph_vertices:                         # x, y, z, flag, s, t, r, g, b, a
    .half   1, 14, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   9, 14, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   8, 13, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   2, 13, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   1, 0, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   9, 0, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   8, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   2, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   1, 8, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   9, 8, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   9, 6, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   1, 6, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   -9, 8, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   -3, 8, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   -3, 6, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   -9, 6, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   4, 13, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   6, 13, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   6, 8, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   4, 8, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   4, 6, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   6, 6, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   6, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   4, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   2, 13, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   3, 13, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   8, 13, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   7, 13, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   2, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   3, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   6, 6, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   7, 6, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   8, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   7, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   9, 0, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   10, 0, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   10, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
    .half   9, 1, 0, 0, 0, 0
    .byte   0x12, 0x9A, 0x3C, 0xE1
group_lists:
group_1_list:
    .word   0x01010020, glyph_vertices + 0
    .word   0xDF000000, 0
group_2_list:
    .word   0x01008010, glyph_vertices + 256
    .word   0x0100601C, glyph_vertices + 384
    .word   0xDF000000, 0
group_3_list:
    .word   0x01008010, glyph_vertices + 480
    .word   0xDF000000, 0
minus_list:                             # a bar one cell to the left, in group 1's vertices
    .word   0x06181A1C, 0x00181C1E
    .word   0xDF000000, 0
segment_list_table:
    .word   segment_0
    .word   segment_1
    .word   segment_2
    .word   segment_3
    .word   segment_4
    .word   segment_5
    .word   segment_6
    .word   segment_7
    .word   segment_8
    .word   segment_9
    .word   segment_10
    .word   segment_11
    .word   segment_12
    .word   segment_13
segment_0:
    .word   0x06000204, 0x00000406
    .word   0xDF000000, 0
segment_1:
    .word   0x05021204, 0
    .word   0xDF000000, 0
segment_2:
    .word   0x050A0C14, 0
    .word   0xDF000000, 0
segment_3:
    .word   0x06080E0C, 0x00080C0A
    .word   0xDF000000, 0
segment_4:
    .word   0x0508160E, 0
    .word   0xDF000000, 0
segment_5:
    .word   0x05000610, 0
    .word   0xDF000000, 0
segment_6:
    .word   0x06101214, 0x00101416
    .word   0xDF000000, 0
segment_7:
    .word   0x05100612, 0
    .word   0xDF000000, 0
segment_8:
    .word   0x06000604, 0x00000402
    .word   0xDF000000, 0
segment_9:
    .word   0x05141604, 0
    .word   0xDF000000, 0
segment_10:
    .word   0x05181A08, 0
    .word   0xDF000000, 0
segment_11:
    .word   0x06080E0C, 0x00080C0A
    .word   0xDF000000, 0
segment_12:
    .word   0x06000604, 0x00000402
    .word   0xDF000000, 0
segment_13:
    .word   0x06080A0C, 0x00080C0E
    .word   0xDF000000, 0
    .org    0x500
    .bss
    .space  0x20
