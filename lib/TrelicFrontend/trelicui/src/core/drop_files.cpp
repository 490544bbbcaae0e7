/*
 * Installs mods from a list of paths while no game is started, and reports progress and failures
 * through prompts. drop_files runs the first stage on the calling thread and then takes one of
 * three ways: it cancels the batch on an error, finishes it at once when nothing would be
 * overwritten, or asks the user. If the user agrees, confirm_overwrite closes the open mods and
 * finishes a copy of the batch on a worker thread kept in one static record. A later drop joins
 * that worker before it starts its own installation.
 */
#include "trelicui/drop_files.h"

#include <mutex>
#include <thread>
#include <utility>

#include "trelic/game_status.h"
#include "trelic/mods/mod_context.h"
#include "trelicui/config_modal.h"
#include "trelicui/mod_installer.h"
#include "trelicui/mod_menu_refresh.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"

namespace trelicui {

namespace {

const char* const installing_header = "Installing Mods";
const char* const please_wait = "Please Wait";

// The thread that moves a confirmed installation into place: the confirm button's
// action runs in the present thread's frame, which must go on drawing the notice.
struct ConfirmedInstallation {
    // Held while the worker is started or joined. The worker itself must not take it, since a join
    // waits with the lock held.
    std::mutex lock;
    std::thread worker;
    ~ConfirmedInstallation() {
        // Destroying a std::thread that is still joinable ends the program, so exit waits here for
        // an installation under way.
        if (worker.joinable()) worker.join();
    }
};

ConfirmedInstallation& confirmed_installation() {
    static ConfirmedInstallation state;
    return state;
}

void refresh_mod_menu() {
    // The refresh is requested with no context open on this thread; whatever was open is opened
    // again afterwards.
    ContextId suspended = try_close_current_context();
    request_mod_menu_refresh(true);
    if (suspended != null_context_id) suspended.open();
}

// The batch is taken by value, so finishing can change it without touching the caller's copy. The
// messages collected here are discarded.
void finish_and_refresh(ModInstaller::Result batch) {
    std::vector<std::string> dropped_messages;
    finish_mod_installation(batch, dropped_messages);
    refresh_mod_menu();
}

std::vector<OverwriteNotice> collect_overwrites(const ModInstaller::Result& batch) {
    std::vector<OverwriteNotice> notices;
    for (const ModInstaller::Installation& installation : batch.pending_installations) {
        if (!installation.needs_overwrite_confirmation) continue;
        OverwriteNotice notice;
        // The file name, not the new package's id, decides which installed mod is being replaced,
        // so the old and new ids may differ.
        notice.old_mod_id = trelic::mods::get_mod_id_from_filename(installation.mod_path.filename());
        std::optional<trelic::mods::ModDetails> details;
        if (!notice.old_mod_id.empty()) details = trelic::mods::get_details_for_mod(notice.old_mod_id);
        if (details) {
            notice.old_display_name = details->display_name;
            notice.old_version = details->version;
        } else {
            // With no details for the old mod, the notice shows "?" and version 0.0.0. It is still
            // added, so the user is asked all the same.
            notice.old_display_name.assign(1, '?');
            notice.old_version = trelic::Version{0, 0, 0, {}};
        }
        notice.new_display_name = installation.display_name;
        notice.new_mod_id = installation.mod_id;
        notice.new_version = installation.version;
        notices.push_back(std::move(notice));
    }
    return notices;
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) text += "\n";
        text += lines[i];
    }
    return text;
}

void confirm_overwrite(const ModInstaller::Result& batch) {
    open_notification(installing_header, please_wait);
    ConfirmedInstallation& confirmed = confirmed_installation();
    std::lock_guard lock(confirmed.lock);
    // Assigning over a joinable std::thread ends the program, so the previous worker is joined
    // first.
    if (confirmed.worker.joinable()) confirmed.worker.join();
    // The thread captures its own copy, because the batch passed in belongs to the prompt's action
    // and may be gone before the work ends.
    confirmed.worker = std::thread([batch] {
        // Opened packages keep their archives open: they are closed before replacing them.
        trelic::mods::close_mods();
        finish_and_refresh(batch);
        close_prompt();
    });
}

} // namespace

std::string describe_overwrites(const std::vector<OverwriteNotice>& notices) {
    std::vector<std::string> lines;
    for (const OverwriteNotice& notice : notices) {
        const std::string old_version = notice.old_version.to_string();
        const std::string new_version = notice.new_version.to_string();
        // For versions printed as 1.0.0 and 1.1.0, an unchanged name gives "Foo (1.0.0 -> 1.1.0)"
        // and a changed one "Foo (1.0.0) -> Bar (1.1.0)".
        if (notice.old_display_name == notice.new_display_name) {
            lines.push_back(notice.new_display_name + " (" + old_version + " -> " + new_version + ")");
        } else {
            lines.push_back(notice.old_display_name + " (" + old_version + ") -> " + notice.new_display_name + " (" +
                            new_version + ")");
        }
    }
    return join_lines(lines);
}

void wait_for_confirmed_installation() {
    ConfirmedInstallation& confirmed = confirmed_installation();
    std::lock_guard lock(confirmed.lock);
    if (confirmed.worker.joinable()) confirmed.worker.join();
}

void drop_files(const std::vector<std::filesystem::path>& paths) {
    if (trelic::is_game_started()) return;
    // An overwrite confirmed earlier finishes first: its files and its notice are its own.
    wait_for_confirmed_installation();
    // MENDED: before the menus have built the modal there is no tab to select or modal
    // to open; the installation still runs with its prompts.
    if (config::has_modal()) config::select_tab("mods");
    hide_all_contexts();
    if (config::has_modal()) config::open_modal();

    open_notification(installing_header, please_wait);
    ModInstaller::Result batch;
    start_mod_installation(paths, batch);
    // The notice is closed before an error or overwrite prompt opens; closing it later would act
    // on that prompt instead.
    close_prompt();

    std::vector<std::string> dropped_messages;
    // A single error cancels the whole batch, including the paths that caused none.
    if (!batch.error_messages.empty()) {
        open_info_prompt("Error Installing Mods", join_lines(batch.error_messages), "OK", {}, ButtonStyle::Elevated);
        cancel_mod_installation(batch, dropped_messages);
        return;
    }
    const std::vector<OverwriteNotice> notices = collect_overwrites(batch);
    if (notices.empty()) {
        finish_and_refresh(batch);
        return;
    }
    // Each action owns a copy of the batch: the question may outlive this call.
    open_choice_prompt(
        "Overwrite Mods?", describe_overwrites(notices), "Overwrite", "Cancel",
        [confirmed = batch] { confirm_overwrite(confirmed); },
        [cancelled = batch]() mutable {
            std::vector<std::string> messages;
            cancel_mod_installation(cancelled, messages);
        },
        ButtonStyle::Success, ButtonStyle::Danger, true);
}

} // namespace trelicui
