#pragma once
// The renderer's hook slots live with the renderer.
#include "renderer/common/renderer_hooks.h"
