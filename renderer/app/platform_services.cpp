/*
 * Provides the host services with POSIX calls: dlopen for libraries, a child process for file
 * dialogs, atomics for the UI hooks. A dialog request passes through showDialog, which fetches the
 * current back end under backendMutex, raises dialogOpen and blocks until the back end answers.
 * The default back end gets its command line from zenityArguments and reads the chosen path
 * through a pipe. Libraries, data paths, dialogs and hooks share no state with one another.
 */
#include "renderer/app/platform_services.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "platform/log.h"
#include "platform/user_folders.h"

// POSIX leaves this declaration to the program. It is handed to the spawned dialog, which needs
// the session's variables to reach the display.
extern char** environ;

namespace Vexo {

// --- Shader-compiler libraries ---

const std::vector<DynamicLibrary>& dynamicLibraryTable() {
    // This platform's names of the two shader-compiler libraries.
    static const std::vector<DynamicLibrary> table = {
        {"libdxil.so", true},
        {"libdxcompiler.so", true},
    };
    return table;
}

// An optional library that fails to load is passed over silently. An empty table succeeds.
bool loadDynamicLibrariesFrom(const std::filesystem::path& directory, const std::vector<DynamicLibrary>& table) {
    for (const DynamicLibrary& library : table) {
        const std::filesystem::path path = directory / library.fileName;
        // dlopen reports through dlerror and need not set errno. Clearing it keeps an older error
        // out of the log, and ENOENT stands in when it is still 0.
        errno = 0;
        // RTLD_NOW makes unresolved functions fail here instead of at their first call;
        // RTLD_GLOBAL offers the symbols to libraries loaded later. With an empty directory the
        // path has no slash, and dlopen uses the system's search path.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (handle == nullptr && library.required) {
            const unsigned long code = errno != 0 ? static_cast<unsigned long>(errno) : ENOENT;
            platform::log_line(platform::LogChannel::runtime, "LoadLibraryW with path %s failed with error code 0x%lX",
                               path.c_str(), code);
            return false;
        }
        // A loaded library stays loaded for the rest of the process.
    }
    return true;
}

bool loadDynamicLibraries(UserConfiguration::GraphicsAPI api) {
    if (api != UserConfiguration::GraphicsAPI::D3D12) {
        return true;
    }
    Dl_info info{};
    // Asking for the module that holds this very function finds the right folder whether the code
    // sits in the program or in a shared library, independent of the working folder.
    if (dladdr(reinterpret_cast<const void*>(&loadDynamicLibraries), &info) == 0) {
        platform::log_line(platform::LogChannel::runtime, "GetModuleHandleExW failed with error code 0x%lX",
                           static_cast<unsigned long>(errno));
        return false;
    }
    if (info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        platform::log_line(platform::LogChannel::runtime, "GetModuleFileNameW failed with error code 0x%lX",
                           static_cast<unsigned long>(ENOENT));
        return false;
    }
    std::error_code error;
    // Resolves symbolic links, so the libraries are sought beside the real file: a link
    // /usr/bin/app to /opt/app/app leads to /opt/app. If that fails, the loader's name is used as
    // it is.
    std::filesystem::path module = std::filesystem::canonical(info.dli_fname, error);
    if (error) {
        module = info.dli_fname;
    }
    return loadDynamicLibrariesFrom(module.parent_path(), dynamicLibraryTable());
}

// --- Data folder ---

void UserPaths::set(const std::filesystem::path& base) {
    basePath = base;
    // basePath is already empty at this point, so isEmpty answers true while the derived paths may
    // still hold earlier values; check isEmpty before using them.
    if (base.empty()) {
        return;
    }
    gamesPath = base / GamesFolderName;
    userConfigPath = base / UserConfigFileName;
    imguiPath = base / ImGuiFileName;
    logPath = base / LogFileName;
}

// Builds the path without creating the folder. An appId starting with a slash would replace the
// folder instead of extending it.
std::filesystem::path UserPaths::detectDataPath(const std::string& appId) {
    const std::optional<std::filesystem::path> folder = platform::local_app_data_folder();
    if (!folder) {
        return {};
    }
    return *folder / appId;
}

// --- File dialogs ---

namespace {

// Splits at commas and semicolons, trims, and drops empty items: " .png; jpg,," gives "png" and
// "jpg". Dots inside an item stay, as in "tar.gz".
std::vector<std::string> splitExtensions(std::string_view list) {
    std::vector<std::string> out;
    size_t start = 0;
    // The <= lets an item ending at the end of the list through; start then becomes size + 1 and
    // the loop stops.
    while (start <= list.size()) {
        size_t end = list.find_first_of(",;", start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        std::string_view item = list.substr(start, end - start);
        while (!item.empty() && (item.front() == ' ' || item.front() == '.')) {
            item.remove_prefix(1);
        }
        while (!item.empty() && item.back() == ' ') {
            item.remove_suffix(1);
        }
        if (!item.empty()) {
            out.emplace_back(item);
        }
        start = end + 1;
    }
    return out;
}

// Runs zenity with an argument list (no shell) and reads the chosen path from its output.
class ZenityBackend : public FileDialogBackend {
public:
    // Blocks the calling thread until the dialog closes. argv points into the strings of
    // arguments, which must stay unchanged until the spawn.
    std::filesystem::path show(Kind kind, const std::vector<FileFilter>& filters) override {
        const std::vector<std::string> arguments = zenityArguments(kind, filters);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);

        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return {};
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard output becomes the pipe's write end, after which both original
        // descriptors are surplus.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end before reading, or the read loop would never see the
        // end of the output.
        close(pipeEnds[1]);
        std::string output;
        if (spawned == 0) {
            char buffer[512];
            ssize_t got = 0;
            // Reading to the end comes before waitpid, so the child cannot stall on a full pipe.
            // Interrupted reads are repeated.
            while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR)) {
                if (got > 0) {
                    output.append(buffer, static_cast<size_t>(got));
                }
            }
        }
        close(pipeEnds[0]);
        if (spawned != 0) {
            return {};
        }
        int status = 0;
        // Collects the child's exit status, without which it would remain as a zombie.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return {}; // cancelled
        }
        // zenity ends the path with a newline; spaces within the path are kept.
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
            output.pop_back();
        }
        return output;
    }
};

// Guards currentBackend, where null means that the default is created on next use.
std::mutex backendMutex;
std::shared_ptr<FileDialogBackend> currentBackend;

// Hands out a shared pointer, so a back end stays alive through its dialog even if setBackend
// replaces it meanwhile.
std::shared_ptr<FileDialogBackend> backend() {
    std::lock_guard lock(backendMutex);
    if (!currentBackend) {
        currentBackend = std::make_shared<ZenityBackend>();
    }
    return currentBackend;
}

// The mutex is not held while the dialog is up, so setBackend does not have to wait for the user.
std::filesystem::path showDialog(FileDialogBackend::Kind kind, const std::vector<FileFilter>& filters) {
    const std::shared_ptr<FileDialogBackend> shower = backend();
    FileDialog::dialogOpen.exchange(true);
    std::filesystem::path result = shower->show(kind, filters);
    FileDialog::dialogOpen.exchange(false);
    return result;
}

} // namespace

std::atomic<bool> FileDialog::dialogOpen{false};

// Open with {"Images", "png;jpg"} yields "--file-filter=Images | *.png *.jpg". Each filter is one
// argument, and its spaces need no quoting because no shell parses it. Directory dialogs ignore
// the filters.
std::vector<std::string> zenityArguments(FileDialogBackend::Kind kind, const std::vector<FileFilter>& filters) {
    std::vector<std::string> arguments = {"zenity", "--file-selection"};
    if (kind == FileDialogBackend::Kind::Directory) {
        arguments.emplace_back("--directory");
        return arguments;
    }
    if (kind == FileDialogBackend::Kind::Save) {
        arguments.emplace_back("--save");
    }
    for (const FileFilter& filter : filters) {
        std::string argument = "--file-filter=" + filter.description + " |";
        for (const std::string& extension : splitExtensions(filter.extensions)) {
            argument += " *." + extension;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

// Creates the default back end early; a dialog shown without this call creates it on demand.
void FileDialog::initialize() {
    backend();
}

void FileDialog::finish() {
    // The desktop's dialogs are separate processes: no library state to release.
}

std::filesystem::path FileDialog::getDirectoryPath() {
    return showDialog(FileDialogBackend::Kind::Directory, {});
}

std::filesystem::path FileDialog::getOpenFilename(const std::vector<FileFilter>& filters) {
    return showDialog(FileDialogBackend::Kind::Open, filters);
}

std::filesystem::path FileDialog::getSaveFilename(const std::vector<FileFilter>& filters) {
    return showDialog(FileDialogBackend::Kind::Save, filters);
}

// The result is null if no back end had been created yet; passing that null back later restores
// the default.
std::shared_ptr<FileDialogBackend> FileDialog::setBackend(std::shared_ptr<FileDialogBackend> replacement) {
    std::lock_guard lock(backendMutex);
    std::shared_ptr<FileDialogBackend> previous = std::move(currentBackend);
    currentBackend = std::move(replacement);
    return previous;
}

// --- UI render hooks ---

namespace {

std::atomic<RenderInitHook> renderInitHook{nullptr};
std::atomic<RenderDrawHook> renderDrawHook{nullptr};
std::atomic<RenderDeinitHook> renderDeinitHook{nullptr};

} // namespace

// Three separate stores: a reader running at the same time could see a new hook beside an old one,
// so they belong before the application's setup.
void setRenderHooks(RenderInitHook init, RenderDrawHook draw, RenderDeinitHook deinit) {
    renderInitHook.store(init);
    renderDrawHook.store(draw);
    renderDeinitHook.store(deinit);
}

// Null until a hook is stored, as with the two getters below, so callers must test before calling.
RenderInitHook getRenderInitHook() {
    return renderInitHook.load();
}

RenderDrawHook getRenderDrawHook() {
    return renderDrawHook.load();
}

RenderDeinitHook getRenderDeinitHook() {
    return renderDeinitHook.load();
}

} // namespace Vexo
