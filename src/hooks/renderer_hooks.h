#pragma once
// The renderer's hook slots live with the renderer.
#include "app/renderer_hooks.h"
