# Arena 6's module: two export slots and code to 0x130 (its entry, which also adds the
# environment object, then its empty shutdown at 0x11C and its empty track hook at
# 0x124). No data of its own.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "mp06"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0x130, 0
