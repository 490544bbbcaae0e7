// The link layer's function table.
#include "game/controller_pak/pak_link.h"

