# The knockable object module: 7 export slots, code to 0x1610, its constants, model ids
# and repeat-guard timers (deliberately unusual) from 0x1610 to 0x1640, then the pool of
# eight records and the record count in the zero-initialised data to 0x183C.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "smak"
    .popsection
    .include "engine_module.inc"
    engine_module 7, 0x1610, 0x1FC

    .text
    .float  3.5                     # 0x1610: least speed that may hit model 128
    .float  4.25                    # 0x1614: least speed that may hit model 246
    .float  0.625                   # 0x1618: the x and y spins' factor at a contact
    .float  -9.5                    # 0x161C: the vertical acceleration
    .float  0.375                   # 0x1620: the lift per unit of speed
    .space  0x1630 - 0x1624
    .short  128, 246, 301, 77       # 0x1630: the model of object types 0..3
    .float  0.0                     # 0x1638: the repeat guard of model 128
    .float  0.0                     # 0x163C: the repeat guard of model 246
