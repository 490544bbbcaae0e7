# The AI path editor: 3 export slots, code to 0xDD0, then the image's labels, the view
# distance item's bound and the free cameras' start position to 0xE50; then the
# zero-initialised free-camera table and the editor state to 0xF20. The values are
# deliberately unusual.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "aied"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0xDD0, 0xF20 - 0xE50

    .asciz  "AI PATH 3"              # 0xDD0: the window's title
    .space  6
    .asciz  "View"                   # 0xDE0: the first page
    .space  3
    .asciz  "Mode"                   # 0xDE8
    .space  3
    .asciz  "Far clip"               # 0xDF0
    .space  3
    .asciz  "Pth"                    # 0xDFC: the second page
    .asciz  "Node"                   # 0xE00
    .space  3
    .asciz  "Span"                   # 0xE08
    .space  3
    .asciz  "Adjust"                 # 0xE10
    .space  1
    .asciz  "NodeRate"               # 0xE18
    .space  3
    .asciz  "Save"                   # 0xE24
    .space  3
    .asciz  "Load"                   # 0xE2C
    .space  3
    .float  2750.5                   # 0xE34: the view distance item's bound
    .space  0xE40 - 0xE38
    .float  125.5, -37.25, 62.75     # 0xE40: where the free cameras start
    .space  0xE50 - 0xE4C
