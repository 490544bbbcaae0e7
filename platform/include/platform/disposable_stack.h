#pragma once
// Running code on a stack of its own that can be dropped from any depth.
//
// Code whose end must not unwind the frames in between (translated code may carry
// no unwind information, and a destructor there could run guest code on behalf of
// a thread that no longer exists) runs here: abandoning the stack switches straight
// back to the caller and frees it. No destructor of an abandoned frame runs, so the
// code on it must hold nothing that others wait for (locks) when it can be dropped.
namespace platform {

/// Runs `body(argument)` on a fresh stack. True when body returned; false when
/// code on that stack ended the run with abandon_disposable_stack(). An exception
/// leaving body ends the process through std::terminate.
bool run_on_disposable_stack(void (*body)(void*), void* argument);

/// Ends the calling thread's innermost run_on_disposable_stack: its frames are
/// dropped without unwinding and that call returns false. Outside such a run the
/// process ends with exit status 1: there is nothing to return to.
[[noreturn]] void abandon_disposable_stack();

/// Whether the calling thread is running on a disposable stack.
bool on_disposable_stack();

} // namespace platform
