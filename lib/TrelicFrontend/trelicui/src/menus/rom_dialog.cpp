#include "rom_dialog.h"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/log.h"
#include "trelic/game_registry.h"
#include "trelicui/file_dialog.h"
#include "trelicui/prompt_overlay.h"

namespace trelicui::rom_dialog {
namespace {

enum class Phase { dialog, importing, done };

// Shared with the worker, which may outlive the launcher when its dialog is left open.
struct Exchange {
    std::mutex lock;
    std::condition_variable changed;
    Phase phase = Phase::dialog;
    bool abandoned = false;
    /// Asked in the window's prompt rather than a dialog program's window.
    bool in_window = false;
    /// The prompt's answer once given: the typed path, empty when cancelled.
    std::optional<std::filesystem::path> typed;
    Outcome outcome;
};

struct Pending {
    std::thread worker;
    std::shared_ptr<Exchange> exchange;
    std::function<void(const Outcome&)> on_done;
    // A program that ends with a dialog open ends without it, not in std::terminate.
    ~Pending() {
        if (worker.joinable()) worker.detach();
    }
};

// Touched only by the UI thread.
Pending pending;

void finish(Exchange& exchange, Outcome outcome) {
    std::lock_guard lock(exchange.lock);
    exchange.outcome = outcome;
    exchange.phase = Phase::done;
    exchange.changed.notify_all();
}

// On the UI thread. The answer wakes the worker; after abandon nothing waits for it.
void ask_in_window(const std::shared_ptr<Exchange>& exchange) {
    const auto answer = [weak = std::weak_ptr<Exchange>(exchange)](const std::filesystem::path& typed) {
        const std::shared_ptr<Exchange> shared = weak.lock();
        if (!shared) return;
        std::lock_guard lock(shared->lock);
        shared->typed = typed;
        shared->changed.notify_all();
    };
    open_text_prompt(
        "Open a ROM File", "No file dialog program is installed: type the path of the ROM file.", "Load", "Cancel",
        [answer](const std::string& text) { answer(text); }, [answer] { answer({}); });
}

void run_worker(const std::shared_ptr<Exchange>& exchange, const std::string& game_id) {
    bool chosen = false;
    std::filesystem::path path;
    if (exchange->in_window) {
        std::unique_lock lock(exchange->lock);
        exchange->changed.wait(lock, [&] { return exchange->typed || exchange->abandoned; });
        if (exchange->typed) path = *exchange->typed;
        // An empty answer is a cancel.
        chosen = !path.empty();
    } else {
        open_file_dialog([&](bool success, const std::filesystem::path& chosen_path) {
            chosen = success;
            path = chosen_path;
        });
    }
    {
        std::lock_guard lock(exchange->lock);
        if (exchange->abandoned || !chosen) {
            exchange->phase = Phase::done;
            exchange->changed.notify_all();
            return;
        }
        exchange->phase = Phase::importing;
    }
    finish(*exchange, {true, static_cast<int>(trelic::select_rom(path, game_id))});
}

void forget() {
    pending.exchange.reset();
    pending.on_done = nullptr;
}

} // namespace

bool start(std::string game_id, std::function<void(const Outcome&)> on_done) {
    if (pending.worker.joinable()) return false;
    pending.exchange = std::make_shared<Exchange>();
    pending.on_done = std::move(on_done);
    // A program started from the desktop has no terminal to type a path on: without a
    // dialog program the path is typed in the window.
    if (!has_file_dialog_program()) {
        platform::log_line(platform::LogChannel::app,
                           "No file dialog program found (looked for %s); asking for the ROM's path in the window.",
                           file_dialog_programs().c_str());
        pending.exchange->in_window = true;
        ask_in_window(pending.exchange);
    }
    pending.worker = std::thread(run_worker, pending.exchange, std::move(game_id));
    return true;
}

bool is_open() { return pending.worker.joinable(); }

void deliver() {
    if (!pending.worker.joinable()) return;
    Outcome outcome;
    {
        std::lock_guard lock(pending.exchange->lock);
        if (pending.exchange->phase != Phase::done) return;
        outcome = pending.exchange->outcome;
    }
    pending.worker.join();
    std::function<void(const Outcome&)> on_done = std::move(pending.on_done);
    forget();
    if (on_done) on_done(outcome);
}

void abandon() {
    if (!pending.worker.joinable()) return;
    bool finished;
    {
        std::unique_lock lock(pending.exchange->lock);
        pending.exchange->abandoned = true;
        // A worker waiting for the window's answer ends now.
        pending.exchange->changed.notify_all();
        // An import is short and writes the stored ROM: let it end rather than cut it off
        // with the program.
        pending.exchange->changed.wait(lock, [] {
            const Exchange& exchange = *pending.exchange;
            return exchange.phase == Phase::done || (exchange.phase == Phase::dialog && !exchange.in_window);
        });
        finished = pending.exchange->phase == Phase::done;
    }
    // A dialog still open may wait on the user for ever: its worker is let go, holding
    // only its share of the exchange.
    if (finished) pending.worker.join();
    else pending.worker.detach();
    forget();
}

} // namespace trelicui::rom_dialog
