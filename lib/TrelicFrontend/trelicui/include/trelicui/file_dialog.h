#pragma once
// The UI's open-file dialogs: modal on the calling thread, the callback called once
// before the function returns.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace trelicui {

void open_file_dialog(std::function<void(bool success, const std::filesystem::path& path)> callback);
void open_file_dialog_multiple(
    std::function<void(bool success, const std::vector<std::filesystem::path>& paths)> callback);

/// Whether the dialogs above show a file dialog program; without one a caller asks for
/// the path in its own window.
bool has_file_dialog_program();
/// The file dialog programs looked for, in order: "zenity, kdialog".
std::string file_dialog_programs();

} // namespace trelicui
