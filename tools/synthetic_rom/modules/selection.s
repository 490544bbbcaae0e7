# The front end's selection module, not translated yet: its four export slots, code to
# 0x1B470 and the initialised data to 0x21B60, all zero here. It is in the image so
# that the program reaches the front end's state and stops at the module's entry, the
# first routine of it that this build has no host code for.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "slct"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0x1B470, 0x1000
    .space  0x21B60 - 0x1B470
