#pragma once
// What the end-to-end boot run saw, recorded on the host while the program runs:
// the stand-in modules and the start-up observers add events (guest threads run
// one at a time, but the host threads around them do not, hence the lock), and the
// run writes them to a file once the runtime has returned, for the parent process
// to check.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace boot_e2e {

class Trace {
public:
    /// Appends one event; `event` names its kind.
    void add(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    /// A call of export `slot` of `module` with its arguments; only the first
    /// `recorded_calls_per_slot` calls of each slot are kept, all are counted.
    void call(const std::string& module, uint32_t slot, std::initializer_list<int64_t> arguments = {});

    void write(const std::filesystem::path& file) const;

    static constexpr uint32_t recorded_calls_per_slot = 16;

private:
    mutable std::mutex mutex_;
    nlohmann::json events_ = nlohmann::json::array();
    nlohmann::json call_counts_ = nlohmann::json::object();
};

Trace& trace();

/// The parent's side: the events of a written trace that have this kind, in order.
std::vector<nlohmann::json> events_named(const nlohmann::json& written_trace, const std::string& event);

/// The song playing when the run counted its stretch of the audio ("music_heard"): the index
/// of the last song set before it, once that song was also started before it.
std::optional<size_t> song_heard(const nlohmann::json& written_trace);

/// What the player does when the game has shown what it had to: ends the program
/// without the quit prompt a closed window would open while the game runs, through
/// the program's quit trigger (QEV_TEST_QUIT_TRIGGER) once one is set, else with an
/// SDL_QUIT for the port's event pump. Only the first call acts.
void close_window(const std::string& reason);
/// The file close_window makes; set before the program runs, with the program's switch.
void set_quit_trigger(const std::filesystem::path& file);

} // namespace boot_e2e
