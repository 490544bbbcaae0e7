#include "trelicui/render_hooks.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gfxapi/render_interface.h"
#include "platform/startup_trace.h"
#include "renderer/app/platform_services.h"
#include "system_interface.h"
#include "trelic/game_status.h"
#include "trelicui/app_paths.h"
#include "trelicui/base_stylesheet.h"
#include "trelicui/idle_frames.h"
#include "trelicui/color_parser.h"
#include "trelicui/document_debugger.h"
#include "trelicui/input_routing.h"
#include "trelicui/launcher_menu.h"
#include "trelicui/launcher_services.h"
#include "trelicui/primary_font.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_render_interface.h"
#include "trelicui/ui_state.h"
#include "uidoc/asset_problems.h"
#include "uidoc/context.h"
#include "ui_event_queue.h"

namespace trelicui {
namespace {

// The size the "main" context was last told; the first frame always tells it.
struct RenderedSize {
    int32_t width = 0;
    int32_t height = 0;
};
RenderedSize last_rendered_size;

// False until a UI frame has found nothing to change: until then every frame is wanted.
std::atomic<bool> ui_frame_settled{false};

// Font files are named relative to the assets folder. A face that fails to load leaves
// its glyphs to the others, and the log names the file and the reason. The primary font
// and the prompt font go under the family the UI's styles ask for, whatever family the
// file itself names (the Debian font the build installs calls itself "Lato").
void load_font(uidoc::FontEngine& fonts, const std::string& file_name, bool fallback, std::string_view family = {}) {
    const std::string path = get_asset_path(file_name);
    std::string problem;
    if (!fonts.load_font_face(path, fallback, family, problem)) uidoc::report_asset_problem(path, problem);
}

void load_fonts(uidoc::FontEngine& fonts) {
    load_font(fonts, "NotoEmoji-Regular.ttf", true);
    load_font(fonts, "promptfont/promptfont.ttf", false, "promptfont");
    if (!has_primary_font_file())
        throw std::runtime_error("No primary font was registered with trelicui::register_primary_font");
    load_font(fonts, get_primary_font_file(), false, get_primary_font_family());
    for (const std::string& file_name : get_registered_fonts()) load_font(fonts, file_name, false);
}

void build_standing_contexts() {
    const StandingContextBuilders builders = get_standing_context_builders();
    if (builders.launcher) builders.launcher();
    init_prompt_context();
    if (builders.assign_players) builders.assign_players();
    if (builders.config_modal) builders.config_modal();
}

bool is_launcher_shown(const UIState& state) {
    const ContextId launcher = get_launcher_context();
    if (launcher == null_context_id) return false;
    for (const ShownContext& entry : state.shown_contexts)
        if (entry.id == launcher) return true;
    return false;
}

// The element under the pointer chooses the cursor shape, as its "cursor" property says.
void update_cursor(UIState& state) {
    uidoc::Element* hovered = state.context->hover_element();
    state.system_interface->set_mouse_cursor(hovered ? hovered->computed(uidoc::PropertyId::cursor).text
                                                     : std::string());
}

} // namespace

void init_ui(pravik::RenderInterface* render_interface, pravik::RenderDevice* device) {
    // Until the new record is complete the old one stays in place: a failed start
    // (no primary font) leaves the UI as it was.
    auto state = std::make_unique<UIState>();
    state->render_interface->create(render_interface, device);
    state->context->set_render_interface(state->render_interface->get());
    register_color_parser();
    load_fonts(*state->font_engine);
    set_ui_state(std::move(state));
    // F8 (with "debug_mode" on) shows and hides the debugger the state was built with.
    set_debugger_toggle([] {
        UIState* current = ui_state();
        if (current != nullptr && current->debugger) current->debugger->toggle();
    });
    {
        std::lock_guard lock(ui_state_mutex());
        load_base_stylesheet(get_asset_path("trelic.rcss"), *ui_state()->context);
    }
    build_standing_contexts();
}

bool ui_wants_frame() { return !ui_frame_settled.load() || has_queued_events(); }

void note_ui_frame(bool settled) { ui_frame_settled.store(settled); }

void update_and_draw_ui(pravik::RenderCommandList* command_list, pravik::RenderFramebuffer* framebuffer) {
    apply_background_input_hint();
    bool nothing_shown;
    {
        std::lock_guard lock(ui_state_mutex());
        UIState* state = ui_state();
        if (!state) {
            // No UI: nothing of it waits for a frame.
            note_ui_frame(true);
            return;
        }
        nothing_shown = state->shown_contexts.empty();
    }
    // Before a game starts the launcher comes back whenever nothing else is shown.
    if (nothing_shown && !trelic::is_game_started()) {
        const ContextId launcher = get_launcher_context();
        if (launcher != null_context_id) show_context(launcher);
    }

    std::lock_guard lock(ui_state_mutex());
    UIState* state = ui_state();
    if (!state) return;
    // Input is routed, and the input mode kept, even while nothing is drawn.
    const bool had_input = route_frame_input();
    if (state->shown_contexts.empty()) {
        // Contexts may be shown from other threads: the next frame looks again.
        note_ui_frame(false);
        return;
    }

    if (is_launcher_shown(*state)) update_launcher();
    // A context's updates may show or hide contexts: walk the list as it was.
    const std::vector<ShownContext> shown = state->shown_contexts;
    for (const ShownContext& entry : shown) {
        ContextId id = entry.id;
        id.open();
        id.process_updates();
        id.close();
    }

    const auto width = static_cast<int32_t>(framebuffer->getWidth());
    const auto height = static_cast<int32_t>(framebuffer->getHeight());
    uidoc::Context& context = *state->context;
    context.set_dp_ratio(uidoc::dp_ratio_for_height(height));
    state->render_interface->start(command_list, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (width != last_rendered_size.width || height != last_rendered_size.height) {
        context.set_dimensions({width, height});
        last_rendered_size = {width, height};
    }
    state->debugger->update();
    context.update();
    update_cursor(*state);
    if (uidoc::RenderInterface* render = state->render_interface->get()) {
        context.render(*render);
        state->debugger->render_overlay(*render);
    }
    state->render_interface->end(command_list, framebuffer);
    // A frame that changed may be the first of an animation or of a page that settles
    // over a few frames: the next frame is wanted until one draws what this one drew.
    note_ui_frame(!had_input && state->render_interface->last_frame_repeated());
    // Timing a start from outside ends here: the first frame the player sees the launcher in.
    static bool launcher_drawn = false;
    if (!launcher_drawn && is_launcher_shown(*state)) {
        launcher_drawn = true;
        platform::trace_startup_milestone("launcher's first frame drawn");
    }
}

void shutdown_ui() {
    note_ui_frame(false);
    shutdown_launcher();
    destroy_all_contexts();
    // A UI built again later must not go on repeating a key held when this one ended.
    reset_menu_key_repeat();
    std::lock_guard lock(ui_state_mutex());
    // The debugger goes first, then the record's teardown ends the "main" context and the
    // render interface.
    if (UIState* state = ui_state()) state->debugger.reset();
    set_debugger_toggle(nullptr);
    set_ui_state(nullptr);
}

void register_render_hooks() { Vexo::setRenderHooks(init_ui, update_and_draw_ui, shutdown_ui); }

} // namespace trelicui
