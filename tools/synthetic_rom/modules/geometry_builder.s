# The geometry list builder: the routines' places.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "GEOM"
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
    .org    0x120
    .globl  export_slot_1
export_slot_1:
    jr      $ra                     # draw_strip
    nop
    .org    0x300
    .globl  export_slot_2
export_slot_2:
    jr      $ra                     # draw_grid
    nop
    .org    0xF40
    .globl  export_slot_3
export_slot_3:
    jr      $ra                     # set_color
    nop
    .org    0x1270
    .globl  export_slot_4
export_slot_4:
    jr      $ra                     # fill_rect
    nop
    .org    0x13F0
    .globl  export_slot_5
export_slot_5:
    jr      $ra                     # draw_fan
    nop
    .org    0x15B0
    jr      $ra                     # begin
    nop
    .org    0x1630
    jr      $ra                     # end
    nop
    .org    0x1670
    jr      $ra                     # draw_grid_wide
    nop
    .org    0x17F0
    .bss
    .space  0x20
