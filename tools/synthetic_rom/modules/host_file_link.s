# The host file link: 5 export slots, code and read-only data to 0xCF8, then the cleared
# reply area and the 20 descriptor buffer slots to 0xF48.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "filu"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0xCF8, 0x250
