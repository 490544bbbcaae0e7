# The battle weapon object module: one export slot and code to 0x180, no initialised
# data, then its zero-initialised cells to 0x1A0 (the weapon table's address at 0x184,
# the word at 0x198).
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "wpon"
    .popsection
    .include "engine_module.inc"
    engine_module 1, 0x180, 0x20
