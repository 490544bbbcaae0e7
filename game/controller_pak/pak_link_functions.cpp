// The link layer's function table.
#include "controller_pak/pak_link.h"

