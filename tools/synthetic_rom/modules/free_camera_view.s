# The free-camera view's module in the shape of the game's: two empty routines open the
# image, the entry follows at 0x10, then one return stub per export slot (3); code to
# 0x3C0 and no data: the module keeps nothing of its own.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "ufov"
    .popsection
    .set    noreorder
    .text
    jr      $ra                     # 0x00: an empty routine nothing references
    nop
    jr      $ra                     # 0x08: another
    nop
    .globl  module_entry
module_entry:                       # 0x10
    jr      $ra
    nop
    .rept   9
    nop
    .endr
    .globl  export_stubs, export_stubs_end
export_stubs:
    .rept   3
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x3C0 - (export_stubs_end - module_entry) - 0x10
    .bss
    .globl  module_state
module_state:
