/*
 * Records a run as JSON: events in the order they arrive and a call counter per module and slot,
 * both guarded by one lock, which the writer also takes to put them in a single document. Ending
 * the run adds its reason to the same record before the quit signal goes out. The lookups at the
 * end take no lock, as they work on a document already written and parsed.
 */
#include "boot_e2e_trace.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <vector>

#include <SDL.h>

namespace boot_e2e {

void Trace::add(const std::string& event, nlohmann::json fields) {
    fields["event"] = event;
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(fields));
}

void Trace::call(const std::string& module, uint32_t slot, std::initializer_list<int64_t> arguments) {
    const std::string key = module + "." + std::to_string(slot);
    std::lock_guard lock(mutex_);
    // Counting comes before the limit: a 17th call raises the counter to 17 but adds no event.
    const uint32_t count = call_counts_.value(key, 0u) + 1;
    call_counts_[key] = count;
    if (count <= recorded_calls_per_slot) {
        events_.push_back(
            {{"event", "call"}, {"module", module}, {"slot", slot}, {"args", std::vector<int64_t>(arguments)}});
    }
}

void Trace::write(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    const nlohmann::json document = {{"events", events_}, {"call_counts", call_counts_}};
    std::ofstream(file) << document.dump(1);
}

Trace& trace() {
    // Guest threads may still be parked in it while the process ends.
    static Trace* recorded = new Trace();
    return *recorded;
}

namespace boot_e2e_trace {
namespace {

std::filesystem::path& quit_trigger() {
    static std::filesystem::path file;
    return file;
}

} // namespace
} // namespace boot_e2e_trace

void set_quit_trigger(const std::filesystem::path& file) { boot_e2e_trace::quit_trigger() = file; }

void close_window(const std::string& reason) {
    static std::atomic<bool> closed{false};
    // The exchange lets one caller through even when several threads arrive together, so the trace
    // holds a single window_closed event.
    if (closed.exchange(true)) {
        return;
    }
    trace().add("window_closed", {{"reason", reason}});
    if (const std::filesystem::path& trigger = boot_e2e_trace::quit_trigger(); !trigger.empty()) {
        std::ofstream(trigger) << reason << "\n";
        return;
    }
    SDL_Event event{};
    event.type = SDL_QUIT;
    if (SDL_PushEvent(&event) < 0) {
        trace().add("window_close_failed", {{"error", SDL_GetError()}});
    }
}

std::vector<nlohmann::json> events_named(const nlohmann::json& written_trace, const std::string& event) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& entry : written_trace["events"]) {
        if (entry["event"] == event) {
            found.push_back(entry);
        }
    }
    return found;
}

std::optional<size_t> song_heard(const nlohmann::json& written_trace) {
    std::optional<size_t> song;
    bool started = false;
    for (const nlohmann::json& entry : written_trace["events"]) {
        if (entry["event"] == "music_heard") {
            break;
        }
        if (entry["event"] == "music_song_set") {
            song = entry["index"].get<size_t>();
            // A new song has to be started itself: set 3, played, set 5, then music_heard gives no
            // song. Without a music_heard event the whole trace counts.
            started = false;
        }
        started = started || entry["event"] == "music_played";
    }
    return started ? song : std::nullopt;
}

} // namespace boot_e2e
