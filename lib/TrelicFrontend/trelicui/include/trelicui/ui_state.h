#pragma once
// The one process-wide UI state: the document context "main" every UI document lives
// in, the system and render interfaces, the shown contexts in stacking order and the
// input-mode memory, all guarded by one recursive mutex. The UI has no thread of its
// own: the renderer's hooks build, draw and tear the state down.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "trelicui/event_listeners.h"
#include "trelicui/ui_handles.h"

namespace uidoc {
class Context;
class FontEngine;
} // namespace uidoc

namespace trelicui {

class DocumentDebugger;
class RmlRenderInterface_Vexo;
class SystemInterface;

struct ShownContext {
    ContextId id;
    uidoc::Document* document = nullptr;
};

struct UIState {
    UIState();
    ~UIState();
    UIState(const UIState&) = delete;
    UIState& operator=(const UIState&) = delete;

    bool mode_changed = false;
    std::vector<ShownContext> shown_contexts;
    bool mode_known = false;
    bool mouse_mode = false;
    bool last_input_controller = false;
    bool stick_held[2] = {false, false};
    int32_t last_mouse_x = 0;
    int32_t last_mouse_y = 0;
    std::unique_ptr<SystemInterface> system_interface;
    std::unique_ptr<RmlRenderInterface_Vexo> render_interface;
    /// The faces the init hook loads; the context lays its text out with them.
    std::unique_ptr<uidoc::FontEngine> font_engine;
    /// Owned by the state; every document lives here.
    std::unique_ptr<uidoc::Context> context;
    /// On the "main" context, hidden until F8 shows it; it goes before the context.
    std::unique_ptr<DocumentDebugger> debugger;
    UiEventListenerInstancer event_listener_instancer;
};

/// Guards the state pointer, the shown contexts and every use of the "main" context.
std::recursive_mutex& ui_state_mutex();
/// The state, null before init_ui and after shutdown_ui; read it under ui_state_mutex.
UIState* ui_state();
/// Installs (or, with null, removes) the state; the UI's init and shutdown hooks call it.
void set_ui_state(std::unique_ptr<UIState> state);

/// Fonts beside the primary one, loaded after it in this order (assets-relative names).
void register_font(const std::string& file_name);
const std::vector<std::string>& get_registered_fonts();

// Shown contexts, drawn in showing order (the last on top).
void show_context(ContextId id);
void hide_context(ContextId id);
void hide_all_contexts();
bool is_context_shown(ContextId id);
bool is_any_context_shown();
bool is_context_capturing_input();
bool is_context_capturing_mouse();

/// An empty "body" document in the "main" context; null without a state.
uidoc::Document* create_empty_document();
/// A document file loaded into the "main" context; null when it fails or without a state.
uidoc::Document* load_document(const std::filesystem::path& path);

// Images handed to the render interface by name, then used as image sources.
void queue_image_from_bytes_file(const std::string& name, std::vector<char> bytes);
void queue_image_from_bytes_rgba(const std::string& name, std::vector<char> pixels, uint32_t width,
                                 uint32_t height);
/// The next use of the source loads it again.
void release_image(const std::string& name);

void get_window_size_in_pixels(int* width, int* height);

/// Mirrors the state's mouse mode for any thread; starts true (mouse).
bool is_mouse_mode_active();
void set_mouse_mode_active(bool active);

} // namespace trelicui
