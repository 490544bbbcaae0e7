#include "qev/app/render_context.h"

#include <SDL.h>

#include "qev/app/headless_renderer_context.h"
#include "qev/app/window.h"
#include "qev/hud/content_inset.h"
#include "qev/hud/port_hud_placement.h"
#include "platform/log.h"
#include "trelicui/renderer_context.h"

namespace qev {

namespace {

void log_frontend(const char* text) {
    platform::log_line(platform::LogChannel::frontend, "%s", text);
}

int output_height() {
    SDL_Window* window = game_window();
    if (window == nullptr) {
        return 240;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    return height > 0 ? height : 240;
}

} // namespace

uint32_t display_refresh_rate() {
    SDL_Window* window = game_window();
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return 0;
    }
    return static_cast<uint32_t>(mode.refresh_rate);
}

std::unique_ptr<pallix::renderer::RendererContext> create_render_context(uint8_t* rdram, pallix::WindowHandle window,
                                                                         bool) {
    log_frontend("create_render_context: begin");
    // The renderer asks the port where HUD elements go and which part of the picture is content.
    install_hud_placement();
    install_picture_content();
    std::unique_ptr<pallix::renderer::RendererContext> context;
    if (window.window != nullptr && game_window() != nullptr) {
        // The runtime carries the window system's handle; the graphics layer draws into
        // the SDL window behind it. The port always asks for the console's presentation
        // and the developer tools.
        const pallix::WindowHandle sdl_window{game_window(), window.thread_id};
        context = trelicui::renderer::create_render_context(rdram, sdl_window, Vexo::PresentationMode::Console, true);
    } else {
        // A run without a window draws nothing but still answers the runtime.
        context = std::make_unique<HeadlessRendererContext>(pallix::renderer::get_graphics_config(),
                                                            display_refresh_rate(), output_height());
    }
    log_frontend(context != nullptr ? "create_render_context: ok" : "create_render_context: returned null");
    return context;
}

} // namespace qev
