#include "main_segment/asset_directory.h"

