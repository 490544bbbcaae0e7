#pragma once
// The Direct3D 12 API types. Off Windows the DirectX headers need their Windows type
// adapter first; it must precede every other DirectX include.
#ifndef _WIN32
#include <wsl/winadapter.h>
#endif
#include <directx/d3d12.h>
