# The controller module: 28 export slots, code to 0x1880, then the status query's first
# countdown (deliberately short, so that the first query comes on the eighth poll) and
# the pak's fourteen punctuation characters (deliberately in an order of their own, with
# ':' among them, which the encoding never reaches); the port records, the read-out, the
# pak handles, the file names and the callbacks in the zero-initialised data to 0x1B14.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "CONT"
    .popsection
    .include "engine_module.inc"
    engine_module 28, 0x1880, 0x274

    .word   7                       # 0x1880: polls until the first status query
    .ascii  ".-,!?'&/+*#%:$"        # 0x1884: the characters of pak codes 52 to 65
    .space  14                      # 0x1892: to the zero-initialised data at 0x18A0
