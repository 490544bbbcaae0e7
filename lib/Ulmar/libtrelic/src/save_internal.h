#pragma once
// Hand-shakes between the save buffer's owner and the save writer thread.
#include <cstddef>

namespace trelic {

/// Resizes the save buffer; bytes beyond the old size start as zeros.
void resize_save_buffer(size_t size);

/// Starts the writer thread unless it already runs.
void start_save_writer();

/// Wakes the writer for one change of the save buffer.
void signal_save_changed();

/// Blocks until the writer has finished its current cycle, so no write is in progress;
/// returns at once when the writer is not running.
void wait_until_writer_idle();

} // namespace trelic
