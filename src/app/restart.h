#pragma once
// Restart of the program: a second copy with the same command line, then the
// running one is asked to end.
namespace qev {

/// Starts /proc/self/exe with this process's original arguments (never through a
/// shell), then calls trelic::quit; a failed start is only reported.
void restart();

} // namespace qev
