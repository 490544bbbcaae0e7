#include "game/controller_pak/pak_file_system.h"

