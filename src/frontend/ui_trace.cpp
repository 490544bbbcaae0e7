#include "qev/frontend/ui_trace.h"

#include <mutex>

#include "platform/log.h"
#include "platform/stderr_redirect.h"
#include "platform/switches.h"
#include "trelic/game_registry.h"

namespace qev::frontend {

std::filesystem::path ui_trace_log_path() { return trelic::get_config_path() / "qev_ui_trace.log"; }

void redirect_ui_trace_if_asked() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!platform::switches::is_set(platform::switches::Switch::QEV_DBG_UI)) {
            return;
        }
        // MENDED: the log was opened truncating in the working folder, following whatever
        // link stood at its name; it now lives in the settings folder and is emptied only
        // when it is a plain file of its own (platform::redirect_stderr_to_file).
        // A refused file leaves the trace on standard error, as without the switch.
        (void)platform::redirect_stderr_to_file(ui_trace_log_path());
    });
}

void trace_ui(const char* text) { platform::log_line(platform::LogChannel::frontend, "%s", text); }

} // namespace qev::frontend
