#pragma once
// Open-file dialogs: the desktop's own picker (zenity or kdialog, run with a fixed
// argument list, never through a shell) when one is installed, else a path typed on
// the terminal; tests put a scripted backend in their place. A caller with a window of
// its own asks has_picker first and, without one, asks for the path there.
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::file_dialog {

struct Choice {
    /// False when the user cancelled or the dialog failed.
    bool confirmed = false;
    /// What the dialog reported, in its order; items it could not name are left out.
    std::vector<std::filesystem::path> paths;
};

class Backend {
public:
    virtual ~Backend() = default;
    /// Blocks until the user closes the dialog.
    virtual Choice open(bool multiple) = 0;
    /// Whether open shows a dialog of the desktop's; a backend that stands in for one
    /// (a script, a test's) counts as one.
    virtual bool shows_picker() const { return true; }
};

/// Lets the user choose one file, or several, through the installed backend.
Choice open_files(bool multiple);

/// Whether open_files would show a picker through the installed backend.
bool has_picker();

/// Replaces the backend for this process; null restores the system's. Not thread-safe:
/// set it before dialogs can open.
void set_backend(Backend* backend);

/// The picker programs looked for on PATH, in the order they are tried.
const std::vector<std::string>& picker_programs();

/// The system's picker: the first of picker_programs found on PATH, else the terminal.
class SystemBackend : public Backend {
public:
    Choice open(bool multiple) override;
    /// Whether one of picker_programs is on PATH now.
    bool shows_picker() const override;
};

/// Answers each dialog with the next queued choice (a cancel once the queue is empty)
/// and counts the dialogs asked for. Dialogs may open on another thread than the one
/// that scripts and reads it.
class ScriptedBackend : public Backend {
public:
    void push(Choice choice);
    Choice open(bool multiple) override;
    int dialogs_opened() const;
    bool last_was_multiple() const;

private:
    mutable std::mutex lock_;
    std::deque<Choice> script_;
    int opened_ = 0;
    bool last_multiple_ = false;
};

/// One picker output split into paths: one per line (a blank line names nothing).
std::vector<std::filesystem::path> split_picker_output(const std::string& output);

} // namespace platform::file_dialog
