#pragma once
// Reporting of unrecoverable states: a message to standard error and to the
// port's message box, then an immediate end of the process.

namespace pallix {

using message_box_t = int(const char* message);

/// Registers the port's message box (the error callback group); null removes it.
void set_error_callbacks(message_box_t* message_box);

/// Writes the message to standard error and, when registered, to the message box.
void show_error(const char* message);

/// Prints where the process ends, flushes the standard streams and ends it at once
/// (no destructors, no at-exit handlers).
[[noreturn]] void fatal_exit(const char* file, int line, const char* function, int status);

} // namespace pallix

// Ends the process from the calling function with status 1 after `message` was shown.
#define PALLIX_FATAL(message)                                     \
    do {                                                          \
        ::pallix::show_error(message);                            \
        ::pallix::fatal_exit(__FILE__, __LINE__, __func__, 1);    \
    } while (0)
