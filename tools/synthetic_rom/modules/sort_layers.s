# The draw sorter: the routines' places, the ordering floor and the first draw position.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "SORT"
    .popsection
    .set    noreorder
    .text
    .org    0x0
    .globl  module_entry
module_entry:
    jr      $ra                     # entry
    nop
    .org    0x140
    .globl  export_slot_0
export_slot_0:
    jr      $ra                     # shutdown
    nop
    .org    0x1E0
    .globl  export_slot_1
export_slot_1:
    jr      $ra                     # create_layer
    nop
    .org    0x360
    .globl  export_slot_2
export_slot_2:
    jr      $ra                     # nop
    nop
    .org    0x370
    .globl  export_slot_3
export_slot_3:
    jr      $ra                     # attach_channel
    nop
    .org    0x480
    .globl  export_slot_4
export_slot_4:
    jr      $ra                     # add_item
    nop
    .org    0x500
    .globl  export_slot_5
export_slot_5:
    jr      $ra                     # set_layer_options
    nop
    .org    0x580
    jr      $ra                     # frame_nop
    nop
    .org    0x590
    jr      $ra                     # reset
    nop
    .org    0x600
    jr      $ra                     # draw_layer
    nop
    .org    0x700
    jr      $ra                     # order_layer
    nop
    .org    0xBE0
    .data
    .globl  ordering_floor, first_draw_position
ordering_floor:
    .float  0.0625
    .org    0x10
first_draw_position:
    .word   7
    .org    0x20
    .bss
    .space  0x20
