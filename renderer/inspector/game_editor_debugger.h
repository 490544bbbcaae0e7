#pragma once
// The game editor's share of the debugger: what it does before its window (the free
// camera's mouse update, picking, the call popup) and its "Debugger" tab.
#include "renderer/common/vector_types.h"

namespace Vexo {

struct State;
struct VI;
struct Workload;

/// The workload the debugger shows: the last handed-over one while paused, otherwise
/// the one being completed; null before the application's set-up.
Workload* debuggerWorkload(State& state);
/// The mouse position in the window as a position in the frame's native pixels (the VI
/// view rectangle), through the rectangle the picture is presented in.
float2 nativeCursor(const State& state, const VI& vi, float2 mouse, float2 displaySize);
/// Before the window: the inspector-opened switch-off, the free camera's mouse update,
/// picking on a right click and the call popup. Returns whether the popup asks for the
/// "Debugger" tab.
bool updateDebuggerInput(State& state);
/// The "Debugger" tab (selected when `selectTab`), then the debugger's settings copied
/// into the State's fields.
void drawDebuggerTab(State& state, bool selectTab);

} // namespace Vexo
