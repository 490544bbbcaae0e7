#pragma once
// The HUD state the SI handler reports lives with the port's HUD layer.
#include "qev/hud/hud_state.h"
