# The frame vertex buffer: the routines' places (the add stands in slots 1 and 9).
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "DGEO"
    .popsection
    .set    noreorder
    .text
    .org    0x0
    .globl  module_entry
module_entry:
    jr      $ra                     # entry
    nop
    .org    0x100
    .globl  export_slot_0
export_slot_0:
    jr      $ra                     # shutdown
    nop
    .org    0x290
    .globl  export_slot_1
export_slot_1:
    .globl  export_slot_9
export_slot_9:
    jr      $ra                     # add_vertex
    nop
    .org    0x3E4
    .globl  export_slot_2
export_slot_2:
    jr      $ra                     # set_range
    nop
    .org    0x43C
    .globl  export_slot_3
export_slot_3:
    jr      $ra                     # mark_fan
    nop
    .org    0x444
    .globl  export_slot_4
export_slot_4:
    jr      $ra                     # mark_grid
    nop
    .org    0x44C
    .globl  export_slot_5
export_slot_5:
    jr      $ra                     # mark_strip
    nop
    .org    0x458
    .globl  export_slot_6
export_slot_6:
    jr      $ra                     # draw_strip
    nop
    .org    0x4F4
    .globl  export_slot_7
export_slot_7:
    jr      $ra                     # draw_grid
    nop
    .org    0x5B8
    .globl  export_slot_8
export_slot_8:
    jr      $ra                     # draw_fan
    nop
    .org    0x640
    jr      $ra                     # swap_buffers
    nop
    .org    0x6A0
    jr      $ra                     # frame_callback
    nop
    .org    0x700
    .bss
    .space  0x30
