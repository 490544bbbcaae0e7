# The texture scrolling module: 4 export slots, code to 0x5A0, its two bounce end values
# (deliberately unusual) from 0x5A0 to 0x5B0, and the list, its length, the pause and the
# neighbours' table words in the zero-initialised data to 0x5C8. The constants continue
# the code section, so that they start at 0x5A0 as the module's code expects.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "TANM"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0x5A0, 0x18

    .text
    .float  0.046875                # 0x5A0: where a bounce leaves the 0.0 end
    .float  0.890625                # 0x5A4: where a bounce leaves the 1.0 end
    .space  8
