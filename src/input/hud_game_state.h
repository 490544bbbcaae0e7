#pragma once
// The HUD state the SI handler reports lives with the renderer's HUD layer.
#include "app/hud_state.h"
