#pragma once
// A failure that ends the program with status 1 through its orderly shut-down: the
// message is written at once, the program is asked to end as a quit would, and
// run_port returns 1 once the runtime's threads are joined and the saves flushed.
namespace qev {

/// Writes "[VantorTrelic] <message>" to standard error and asks the program to end.
/// Safe from any thread; the first failure is the one that counts.
void end_program_with_failure(const char* message);

/// Whether end_program_with_failure was called.
bool program_failed();

} // namespace qev
