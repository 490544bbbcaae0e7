# The display-object module: 26 export slots, code to 0x2FA0, then its data: the module
# cells, zero at load, to 0x3024.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "DOBJ"
    .popsection
    .include "engine_module.inc"
    engine_module 26, 0x2FA0, 0

    .space  0x84                    # 0x2FA0: the module cells
