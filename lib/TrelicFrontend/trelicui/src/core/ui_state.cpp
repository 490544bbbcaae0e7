/*
 * Holds the one UI record behind a recursive lock, and builds and tears down the objects it owns.
 * A record is constructed complete and then installed with set_ui_state; passing null there ends
 * the UI. The image functions take the lock, look the record up and forward to it, doing nothing
 * when there is none. Registered fonts and the mouse mode live outside the record, so they outlast
 * it.
 */
#include "trelicui/ui_state.h"

#include <SDL.h>

#include "system_interface.h"
#include "trelicui/color_element.h"
#include "trelicui/document_debugger.h"
#include "trelicui/ui_render_interface.h"
#include "uidoc/context.h"
#include "uidoc/freetype_font_engine.h"

namespace trelicui {
namespace {

struct StateGlobals {
    // Recursive because a thread already holding it may lock again: shutdown_ui holds it while
    // calling set_ui_state, which takes it too.
    std::recursive_mutex mutex;
    std::unique_ptr<UIState> state;
    std::vector<std::string> extra_fonts;
};

StateGlobals& state_globals() {
    static StateGlobals values;
    return values;
}

// The pointer is shown until the first input decides the mode.
std::atomic<uint8_t> mouse_mode_flag{1};

} // namespace

UIState::UIState()
    : system_interface(std::make_unique<SystemInterface>(get_program_window())),
      render_interface(std::make_unique<RmlRenderInterface_Vexo>()),
      font_engine(std::make_unique<uidoc::FreeTypeFontEngine>()) {
    int width = 0;
    int height = 0;
    get_window_size_in_pixels(&width, &height);
    context = std::make_unique<uidoc::Context>("main", font_engine.get());
    context->set_dimensions({width, height});
    // The lambda keeps this record's address, so the record must not move in memory; handing over
    // its unique_ptr leaves the address unchanged.
    context->set_event_listener_instancer([this](const std::string& value, uidoc::Element* element) {
        return event_listener_instancer.instance_event_listener(value, element);
    });
    system_interface->attach_clipboard(*context);
    register_color_element(*context);
    debugger = std::make_unique<DocumentDebugger>(*context);
}

UIState::~UIState() {
    // The debugger's panel is a document of the context.
    debugger.reset();
    // The documents' images and the glyph atlases are textures of the render interface:
    // they go while it still exists.
    if (context) context->set_render_interface(nullptr);
    if (uidoc::RenderInterface* render = render_interface ? render_interface->get() : nullptr)
        font_engine->release_textures(*render);
    // Ends before the font engine, which it was given as a raw pointer, and before the render
    // interface is destroyed.
    context.reset();
    if (render_interface) render_interface->destroy();
}

std::recursive_mutex& ui_state_mutex() { return state_globals().mutex; }

// Null before a record is installed and after shutdown. The pointer doesn't own the record, so
// hold ui_state_mutex while using it: set_ui_state may replace it from another thread.
UIState* ui_state() { return state_globals().state.get(); }

void set_ui_state(std::unique_ptr<UIState> state) {
    std::unique_ptr<UIState> previous;
    {
        std::lock_guard lock(ui_state_mutex());
        previous = std::exchange(state_globals().state, std::move(state));
    }
    // The old record goes outside the lock: its documents may call back into the UI.
    previous.reset();
}

void register_font(const std::string& file_name) { state_globals().extra_fonts.push_back(file_name); }

const std::vector<std::string>& get_registered_fonts() { return state_globals().extra_fonts; }

// Without a record the bytes are dropped, not kept for a UI built later.
void queue_image_from_bytes_file(const std::string& name, std::vector<char> bytes) {
    std::lock_guard lock(ui_state_mutex());
    if (UIState* state = ui_state()) state->render_interface->queue_image_from_bytes_file(name, bytes);
}

void queue_image_from_bytes_rgba(const std::string& name, std::vector<char> pixels, uint32_t width,
                                 uint32_t height) {
    std::lock_guard lock(ui_state_mutex());
    if (UIState* state = ui_state())
        state->render_interface->queue_image_from_bytes_rgba(name, pixels, static_cast<int>(width),
                                                             static_cast<int>(height));
}

void release_image(const std::string& name) {
    std::lock_guard lock(ui_state_mutex());
    if (UIState* state = ui_state()) state->context->release_texture_source(name);
}

// Either pointer may be null. Without a program window both sizes are 0.
void get_window_size_in_pixels(int* width, int* height) {
    int w = 0;
    int h = 0;
    if (SDL_Window* window = get_program_window()) SDL_GetWindowSizeInPixels(window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

// Needs no UI lock, as the flag is atomic.
bool is_mouse_mode_active() { return mouse_mode_flag.load() != 0; }

void set_mouse_mode_active(bool active) { mouse_mode_flag.exchange(active ? 1 : 0); }

} // namespace trelicui
