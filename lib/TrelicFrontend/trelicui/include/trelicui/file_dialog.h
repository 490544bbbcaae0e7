#pragma once
// The UI's open-file dialogs: modal on the calling thread, the callback called once
// before the function returns.
#include <filesystem>
#include <functional>
#include <vector>

namespace trelicui {

void open_file_dialog(std::function<void(bool success, const std::filesystem::path& path)> callback);
void open_file_dialog_multiple(
    std::function<void(bool success, const std::vector<std::filesystem::path>& paths)> callback);

} // namespace trelicui
