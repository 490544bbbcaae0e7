# The volume test module: 4 export slots, code to 0x590, then its initialised data to
# 0x5A0: the tracker list head (0x594) and the car module's table (0x598), each with a
# deliberately unusual value that the entry must replace.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "volt"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0x590, 0

    .word   0x0BADF590              # 0x590: not read
    .word   0x0BADF594              # 0x594: head of the tracker list, cleared by the entry
    .word   0x0BADF598              # 0x598: cara's export table, set by the entry
    .word   0x0BADF59C              # 0x59C: not read
