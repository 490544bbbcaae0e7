# Arena 4's module: two export slots and code to 0x130 (its shutdown at 0xD4, which
# gives the battle modules back, and its empty track hook at 0x124). No data of its own.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "mp04"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0x130, 0
