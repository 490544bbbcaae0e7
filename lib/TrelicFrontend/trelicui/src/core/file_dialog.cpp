/*
 * Hands the platform picker's choice to a callback, which runs before the opening call returns,
 * also when nothing was confirmed.
 */
#include "trelicui/file_dialog.h"

#include "platform/file_dialog.h"

namespace trelicui {

void open_file_dialog(std::function<void(bool success, const std::filesystem::path& path)> callback) {
    platform::file_dialog::Choice choice = platform::file_dialog::open_files(false);
    // front() needs a non-empty list, so a confirmed choice without paths is reported as failure
    // with an empty path.
    if (choice.confirmed && !choice.paths.empty()) callback(true, choice.paths.front());
    else callback(false, std::filesystem::path());
}

void open_file_dialog_multiple(
    std::function<void(bool success, const std::vector<std::filesystem::path>& paths)> callback) {
    platform::file_dialog::Choice choice = platform::file_dialog::open_files(true);
    // Confirmation alone decides here: a confirmed but empty list still counts as success.
    if (choice.confirmed) callback(true, choice.paths);
    else callback(false, {});
}

bool has_file_dialog_program() { return platform::file_dialog::has_picker(); }

std::string file_dialog_programs() {
    std::string list;
    for (const std::string& program : platform::file_dialog::picker_programs()) {
        if (!list.empty()) list += ", ";
        list += program;
    }
    return list;
}

} // namespace trelicui
