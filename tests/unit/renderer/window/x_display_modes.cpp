/*
 * Creates a mode whose pixel clock is derived from the wanted rate, adds it to the first output
 * and points that output's CRTC at it. SDL's video is restarted afterwards, but only if the switch
 * worked and video was already running. The result is true when the mode was set and any such
 * restart succeeded.
 */
#include "x_display_modes.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>

namespace Vexo::test {

bool setScreenRefreshRate(int hertz) {
    // The server drops a client's modes when it disconnects: the connection stays open.
    static Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    bool done = false;
    if (resources != nullptr && resources->noutput > 0) {
        // Blanking of a common 1280 x 1024 timing; the pixel clock gives the rate exactly.
        XRRModeInfo mode{};
        mode.width = 1280;
        mode.height = 1024;
        mode.hSyncStart = 1368;
        mode.hSyncEnd = 1496;
        mode.hTotal = 1712;
        mode.vSyncStart = 1027;
        mode.vSyncEnd = 1034;
        mode.vTotal = 1063;
        // The rate is the clock divided by the total pixels per frame, blanking included: 60 Hz
        // needs 60 x 1712 x 1063 = 109,191,360.
        mode.dotClock = static_cast<unsigned long>(hertz) * mode.hTotal * mode.vTotal;
        static int made = 0; // mode names are unique on the server
        std::string name = "vexo-test-" + std::to_string(hertz) + "-" + std::to_string(++made);
        // The mode borrows the string's buffer, so the string must stay alive and unchanged until
        // XRRCreateMode has returned.
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned int>(name.size());
        const RRMode id = XRRCreateMode(display, root, &mode);
        XRRAddOutputMode(display, resources->outputs[0], id);
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[0]);
        if (output != nullptr) {
            done = XRRSetCrtcConfig(display, resources, output->crtc, CurrentTime, 0, 0, id, RR_Rotate_0,
                                    &resources->outputs[0], 1) == RRSetConfigSuccess;
            XRRFreeOutputInfo(output);
        }
        XSync(display, False);
    }
    if (resources != nullptr) {
        XRRFreeScreenResources(resources);
    }
    if (done && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        done = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    return done;
}

} // namespace Vexo::test
