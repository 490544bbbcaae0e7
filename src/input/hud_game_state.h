#pragma once
// The HUD state the SI handler reports lives with the renderer's HUD layer.
#include "renderer/workloads/hud_state.h"
