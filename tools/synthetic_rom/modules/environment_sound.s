# The environment sound: 4 export slots, code to 0x450, then the upper height bound of the
# track-10 band (deliberately uneven) to 0x470, and the cleared state to 0x7D0.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "esnd"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0x450, 0x360

    .text
    .org    0x450
    .float  47.625                  # the track-10 band's upper height bound
    .org    0x470
