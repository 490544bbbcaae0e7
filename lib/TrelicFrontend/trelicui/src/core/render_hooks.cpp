#include "trelicui/render_hooks.h"

#include "renderer/app/platform_services.h"

namespace trelicui {

namespace {

// The UI's documents are drawn here once they exist; until then the hooks hold the
// renderer's slots so that its set-up, present and tear-down call the UI at the
// points they will draw it.
void init_ui_rendering(pravik::RenderInterface*, pravik::RenderDevice*) {}

void update_and_draw_ui(pravik::RenderCommandList*, pravik::RenderFramebuffer*) {}

void deinit_ui_rendering() {}

} // namespace

void register_render_hooks() {
    Vexo::setRenderHooks(init_ui_rendering, update_and_draw_ui, deinit_ui_rendering);
}

} // namespace trelicui
