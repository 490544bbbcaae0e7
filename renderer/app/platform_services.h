#pragma once
// Services the renderer application takes from the host: the shader-compiler libraries
// that Direct3D 12 needs beside the program, the per-user data folder and its file
// names, file dialogs for the developer tools, and the UI library's render hooks.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "renderer/common/configuration.h"

namespace pravik {
struct RenderInterface;
struct RenderDevice;
struct RenderCommandList;
struct RenderFramebuffer;
} // namespace pravik

namespace Vexo {

// --- Shader-compiler libraries ---

struct DynamicLibrary {
    const char* fileName;
    bool required;
};

/// The libraries Direct3D 12 loads from beside the program, in load order.
const std::vector<DynamicLibrary>& dynamicLibraryTable();

/// Loads the shader-compiler libraries from the folder of the module holding this code.
/// Only Direct3D 12 compiles with them: for any other API nothing is loaded and the
/// answer is true, so a Vulkan start never depends on them.
bool loadDynamicLibraries(UserConfiguration::GraphicsAPI api);

/// Loads `table` in order from `directory`; a required library that does not load
/// reports its path and ends the loading with false. Loaded libraries stay loaded.
bool loadDynamicLibrariesFrom(const std::filesystem::path& directory, const std::vector<DynamicLibrary>& table);

// --- Data folder ---

struct UserPaths {
    static constexpr const char* GamesFolderName = "games";
    static constexpr const char* UserConfigFileName = "vexo.json";
    static constexpr const char* ImGuiFileName = "vexo-imgui.ini";
    static constexpr const char* LogFileName = "vexo.log";

    std::filesystem::path basePath;
    std::filesystem::path gamesPath;
    std::filesystem::path userConfigPath;
    std::filesystem::path imguiPath;
    std::filesystem::path logPath;

    /// Stores the base and derives the file paths; an empty base leaves them as they were.
    void set(const std::filesystem::path& base);
    bool isEmpty() const { return basePath.empty(); }
    /// The per-user application-data folder joined with `appId`; empty when there is none.
    static std::filesystem::path detectDataPath(const std::string& appId);
};

// --- File dialogs ---

/// One filter of a file dialog: a description and its extensions, separated by
/// commas or semicolons, without dots ("png,jpg").
struct FileFilter {
    std::string description;
    std::string extensions;
};

/// What shows a dialog. The default one runs the desktop's "zenity"; tests script theirs.
class FileDialogBackend {
public:
    enum class Kind { Directory, Open, Save };
    virtual ~FileDialogBackend() = default;
    /// The chosen path, empty when cancelled or when no dialog could be shown.
    virtual std::filesystem::path show(Kind kind, const std::vector<FileFilter>& filters) = 0;
};

class FileDialog {
public:
    /// True while any dialog is shown; the input filters pass nothing to the overlay meanwhile.
    static std::atomic<bool> dialogOpen;

    static void initialize();
    static void finish();
    static std::filesystem::path getDirectoryPath();
    static std::filesystem::path getOpenFilename(const std::vector<FileFilter>& filters);
    static std::filesystem::path getSaveFilename(const std::vector<FileFilter>& filters);

    /// Replaces the back end (null restores the desktop's); returns the previous one.
    static std::shared_ptr<FileDialogBackend> setBackend(std::shared_ptr<FileDialogBackend> backend);
};

/// The argument list for zenity that shows `kind` with `filters` (exposed for tests).
std::vector<std::string> zenityArguments(FileDialogBackend::Kind kind, const std::vector<FileFilter>& filters);

// --- UI render hooks ---

using RenderInitHook = void (*)(pravik::RenderInterface* renderInterface, pravik::RenderDevice* device);
/// Once per presented frame after the video-interface pass, on the open command list.
using RenderDrawHook = void (*)(pravik::RenderCommandList* commandList, pravik::RenderFramebuffer* swapChainFramebuffer);
using RenderDeinitHook = void (*)();

/// Stores the UI's hooks (null clears one). Called before the application is set up.
void setRenderHooks(RenderInitHook init, RenderDrawHook draw, RenderDeinitHook deinit);
RenderInitHook getRenderInitHook();
RenderDrawHook getRenderDrawHook();
RenderDeinitHook getRenderDeinitHook();

} // namespace Vexo
