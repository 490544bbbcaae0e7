/*
 * Asks SDL for the X11 handles behind a window, fetches the requested rectangle from the server as
 * one image and repacks it into a row-major vector.
 */
#include "window_pixels.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace Vexo::test {

std::vector<uint32_t> windowPixels(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the version field is filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    Display* display = info.info.x11.display;
    // Waits until the server has handled the requests already sent on this connection, so their
    // drawing is in the image.
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The mask keeps the low 24 bits, so a padding or alpha byte cannot upset a
            // comparison.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

} // namespace Vexo::test
