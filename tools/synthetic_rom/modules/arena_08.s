# Arena 8's module: two export slots and code to 0xE0 (its empty shutdown at 0xD4 and
# its empty track hook at 0xDC). No data of its own.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "mp08"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0xE0, 0
