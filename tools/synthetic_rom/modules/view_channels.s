# The view channels: the routines' places, then the debug overhead view's depth range.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "CHAN"
    .popsection
    .set    noreorder
    .text
    .org    0x0
    .globl  module_entry
module_entry:
    jr      $ra                     # entry
    nop
    .org    0x180
    .globl  export_slot_0
export_slot_0:
    jr      $ra                     # shutdown
    nop
    .org    0x288
    .globl  export_slot_1
export_slot_1:
    jr      $ra                     # get
    nop
    .org    0x600
    .globl  export_slot_2
export_slot_2:
    jr      $ra                     # set
    nop
    .org    0xB00
    .globl  export_slot_3
export_slot_3:
    jr      $ra                     # set_flags
    nop
    .org    0xB40
    .globl  export_slot_4
export_slot_4:
    jr      $ra                     # set_frustum
    nop
    .org    0xBC0
    .globl  export_slot_5
export_slot_5:
    jr      $ra                     # set_viewport
    nop
    .org    0xC10
    .globl  export_slot_6
export_slot_6:
    jr      $ra                     # set_draw_callback
    nop
    .org    0xD00
    .globl  export_slot_7
export_slot_7:
    jr      $ra                     # open
    nop
    .org    0xE40
    .globl  export_slot_8
export_slot_8:
    jr      $ra                     # close
    nop
    .org    0xEC0
    .globl  export_slot_9
export_slot_9:
    jr      $ra                     # draw
    nop
    .org    0x1080
    .globl  export_slot_10
export_slot_10:
    jr      $ra                     # set_camera
    nop
    .org    0x1140
    .globl  export_slot_11
export_slot_11:
    jr      $ra                     # sphere_visible
    nop
    .org    0x1300
    jr      $ra                     # begin_draw
    nop
    .org    0x13C0
    jr      $ra                     # update_frustum
    nop
    .org    0x1900
    jr      $ra                     # debug_view_begin
    nop
    .org    0x1AA0
    jr      $ra                     # debug_view_draw
    nop
    .org    0x1CB0
    .data
    .globl  debug_view_near, debug_view_far
debug_view_near:
    .float  -2048.5
debug_view_far:
    .float  8191.75
    .org    0x20
    .bss
    .space  0x30
