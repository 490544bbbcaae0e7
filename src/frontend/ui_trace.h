#pragma once
// The settings UI's trace: one "[frontend] <text>" line on standard error per step,
// flushed at once, and the QEV_DBG_UI switch that sends standard error (these lines
// and everything else the process writes there) into a file in the settings folder.
#include <filesystem>

namespace qev::frontend {

/// "qev_ui_trace.log" in the runtime's configuration folder.
std::filesystem::path ui_trace_log_path();

/// With QEV_DBG_UI set, whatever its value, the first call of the process points
/// standard error at ui_trace_log_path(); later calls, and calls without the switch,
/// change nothing. A file that is not safely ours leaves standard error as it was.
void redirect_ui_trace_if_asked();

void trace_ui(const char* text);

} // namespace qev::frontend
