// The player's choices on disk: "mods.json" (enabled mods, load order, the game mode last
// started) and each mod's option file, written by the save thread one quiet second after
// the last command, so that a burst of changes costs one write of each file.
#include <nlohmann/json.hpp>

#include "trelic/config/json_file.h"
#include "trelic/mods/mod_context.h"

namespace trelic::mods {

namespace {

// The wait starts afresh with each command that arrives: changes at 0, 0.6 and 1.4 seconds are
// written together at about 2.4 seconds.
constexpr std::chrono::milliseconds quiet_period{1000};

} // namespace

void ModConfigQueue::push(ModConfigCommand command) {
    try {
        std::lock_guard lock(mutex);
        commands.push_back(std::move(command));
    } catch (const std::bad_alloc&) {
        return; // memory exhausted: the command is dropped, the next one writes in full
    }
    // Notified once the lock is released, so the woken thread does not run straight into a held
    // mutex.
    arrived.notify_one();
}

ModConfigCommand ModConfigQueue::pop() {
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping and after each wake-up, so a command pushed earlier
    // is taken without a wait and a spurious wake-up cannot reach front() on an empty queue.
    arrived.wait(lock, [this] { return !commands.empty(); });
    ModConfigCommand command = std::move(commands.front());
    commands.pop_front();
    return command;
}

bool ModConfigQueue::empty() {
    std::lock_guard lock(mutex);
    return commands.empty();
}

// Gives up after `timeout` with false and leaves `out` as it was; a command already queued is
// handed over at once.
bool ModConfigQueue::pop(ModConfigCommand& out, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    if (!arrived.wait_for(lock, timeout, [this] { return !commands.empty(); })) {
        return false;
    }
    out = std::move(commands.front());
    commands.pop_front();
    return true;
}

void ModContext::push_config_save_command(ModConfigCommand command) {
    const bool end = std::holds_alternative<ModConfigQueueEnd>(command);
    config_save_queue.push(std::move(command));
    // The end command only stops a running thread, so it must not be the one to start it.
    if (!end) {
        start_config_save_thread();
    }
}

void ModContext::start_config_save_thread() {
    // The thread starts with the first thing to write once start-up has named the files
    // (a game can be started before that: its change waits in the queue); until then the
    // process has no thread of the mod runtime, so start-up leaves as many threads as it found.
    if (save_thread_started.load() || !files_named.load() || config_save_queue.empty()) {
        return;
    }
    // Should several callers pass the check above together, call_once lets one of them create the
    // thread. The flag is set after config_save_thread is assigned, because the destructor joins
    // as soon as it sees the flag.
    std::call_once(save_thread_once, [this] {
        config_save_thread = std::thread([this] { config_save_thread_func(); });
        save_thread_started.store(true);
    });
}

void ModContext::note_save_progress(const std::function<void(ModConfigSaveProgress&)>& change) {
    {
        std::lock_guard lock(save_progress_mutex);
        change(save_progress);
    }
    // Wakes all waiters, since each may be waiting for a different state of the counters.
    save_progress_changed.notify_all();
}

ModConfigSaveProgress ModContext::get_config_save_progress() {
    std::lock_guard lock(save_progress_mutex);
    return save_progress;
}

bool ModContext::wait_for_config_save(const std::function<bool(const ModConfigSaveProgress&)>& done,
                                      std::chrono::milliseconds limit) {
    std::unique_lock lock(save_progress_mutex);
    // `done` runs with the progress lock held, first before any wait, so a state already reached
    // returns true at once. When the limit passes, the result is what `done` says at that moment.
    return save_progress_changed.wait_for(lock, limit, [&] { return done(save_progress); });
}

void ModContext::config_save_thread_func() {
    std::unordered_set<std::string> mods_to_write;
    bool write_list = false;
    bool running = true;
    // Commands carry no data to write, only what is to be written. Mod ids gather in a set, so ten
    // saves of one mod become one document, while the counters still record each request.
    const auto apply = [&](ModConfigCommand& command) {
        if (auto* save_mod = std::get_if<ModConfigQueueSaveMod>(&command)) {
            mods_to_write.insert(std::move(save_mod->mod_id));
            note_save_progress([](ModConfigSaveProgress& progress) { progress.mod_saves_asked++; });
        } else if (std::holds_alternative<ModConfigQueueEnd>(command)) {
            running = false;
        } else {
            // Game mode, enabled mods and load order share one file, so either kind of change asks
            // for the whole list to be written.
            write_list = true;
            const bool game_mode = std::holds_alternative<ModConfigSetLatestGamemode>(command);
            note_save_progress([game_mode](ModConfigSaveProgress& progress) {
                (game_mode ? progress.game_mode_changes : progress.list_saves_asked)++;
            });
        }
    };
    // The outer loop sleeps without a limit until something changes; the inner one collects until
    // the queue stays quiet. An end command leaves both loops, but only after the write below has
    // run for what was gathered before it.
    while (running) {
        ModConfigCommand command = config_save_queue.pop();
        apply(command);
        while (running) {
            if (!config_save_queue.pop(command, quiet_period)) {
                break;
            }
            apply(command);
        }
        // After the quiet second, or at the end: changes still waiting are never lost.
        write_gathered(mods_to_write, write_list);
    }
}

// Copies the state into local documents under the locks and writes the files after releasing them,
// so that a slow disk does not hold up threads that need the mods. Both arguments are reset for
// the next round.
void ModContext::write_gathered(std::unordered_set<std::string>& mods_to_write, bool& write_list) {
    if (!mods_to_write.empty()) {
        std::vector<std::pair<std::filesystem::path, nlohmann::json>> documents;
        {
            std::lock_guard opened_lock(opened_mods_mutex);
            for (const std::string& mod_id : mods_to_write) {
                const std::optional<size_t> index = find_mod_index(mod_id);
                if (!index) {
                    continue; // closed since (a rescan): nothing to write
                }
                // Taken while opened_mods_mutex is held; code that needs both must keep this
                // order, or two threads could block each other.
                std::lock_guard config_lock(mod_config_mutex);
                const config::Config& config = opened_mods[*index].config;
                documents.emplace_back(config.get_config_file_path(), config.to_json());
            }
        }
        mods_to_write.clear();
        for (const auto& [path, document] : documents) {
            write_json_file(path, document);
            note_save_progress([](ModConfigSaveProgress& progress) { progress.mod_config_writes++; });
        }
    }
    if (write_list) {
        write_list = false;
        std::unordered_set<std::string> enabled;
        std::vector<std::string> order;
        {
            std::lock_guard lock(opened_mods_mutex);
            enabled = enabled_mods;
            // The file stores ids, because an index into opened_mods means something else after
            // the next scan.
            for (const size_t index : mod_order) {
                order.push_back(opened_mods[index].manifest.mod_id);
            }
        }
        write_mods_json(mods_json_path, get_latest_game_mode(), enabled, order);
        note_save_progress([](ModConfigSaveProgress& progress) { progress.mods_json_writes++; });
    }
}

bool read_mods_json(const std::filesystem::path& path, std::string& latest_game_mode,
                    std::unordered_set<std::string>& enabled_mods, std::vector<std::string>& mod_order) {
    nlohmann::json document;
    // False is returned only here, when no document could be read. A document that is not an
    // object is reported and yields true, with the caller's values untouched.
    if (!trelicinput::read_json_file_with_backup(path, document)) {
        return false;
    }
    if (!document.is_object()) {
        trelicinput::report_refused_document(
            path, std::string("the root must be an object, but is ") + document.type_name());
        return true;
    }
    std::vector<std::string> ids;
    if (const auto enabled = document.find("enabled_mods");
        enabled != document.end() && read_string_array(*enabled, ids)) {
        // Adds to the caller's set without emptying it first; a malformed array adds nothing.
        enabled_mods.insert(ids.begin(), ids.end());
    }
    if (const auto order = document.find("mod_order"); order != document.end()) {
        read_string_array(*order, mod_order);
    }
    if (const auto mode = document.find("latest_game_mode"); mode != document.end()) {
        // A mode of the wrong type clears the value, whereas a missing member keeps the one the
        // caller passed in.
        latest_game_mode = mode->is_string() ? mode->get<std::string>() : std::string();
    }
    return true;
}

bool write_json_file(const std::filesystem::path& path, const nlohmann::json& document) {
    return trelicinput::write_json_file_with_backup(path, document);
}

bool write_mods_json(const std::filesystem::path& path, const std::string& latest_game_mode,
                     const std::unordered_set<std::string>& enabled_mods, const std::vector<std::string>& mod_order) {
    nlohmann::json document = nlohmann::json::object();
    // Created even when no mod is enabled: the loop would then never touch the member, and it
    // would be missing from the file.
    document["enabled_mods"] = nlohmann::json::array();
    for (const std::string& id : enabled_mods) {
        document["enabled_mods"].push_back(id);
    }
    document["mod_order"] = mod_order;
    document["latest_game_mode"] = latest_game_mode;
    return write_json_file(path, document);
}

} // namespace trelic::mods
