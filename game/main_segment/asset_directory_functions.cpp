#include "game/main_segment/asset_directory.h"

