/*
 * Recognises the adapters by USB vendor and product id, gives SDL a mapping for those it sees as
 * plain joysticks, and tells whether an opened controller has exactly those bindings. Registration
 * works on device indices in three passes: collect, map, announce. The check on an opened
 * controller asks SDL for the bindings in force, so an adapter with another mapping is not taken
 * for ours.
 */
#include "qev/input/raphnet_adapter.h"

#include <algorithm>
#include <vector>

namespace qev::raphnet {
namespace {

bool is_raphnet_device(int index) {
    return is_raphnet_product(SDL_JoystickGetDeviceVendor(index), SDL_JoystickGetDeviceProduct(index));
}

bool bound_to_button(SDL_GameControllerButtonBind bind, int button) {
    return bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON && bind.value.button == button;
}

bool bound_to_axis(SDL_GameControllerButtonBind bind, int axis) {
    return bind.bindType == SDL_CONTROLLER_BINDTYPE_AXIS && bind.value.axis == axis;
}

} // namespace

bool is_raphnet_product(uint16_t vendor, uint16_t product) {
    return vendor == raphnet_vendor_id &&
           std::find(raphnet_product_ids.begin(), raphnet_product_ids.end(), product) != raphnet_product_ids.end();
}

std::string make_raphnet_mapping(SDL_JoystickGUID guid) {
    char text[33] = {};
    SDL_JoystickGetGUIDString(guid, text, sizeof(text));
    return std::string(text) + raphnet_mapping_text;
}

int register_raphnet_mappings() {
    std::vector<int> adapters;
    const int count = SDL_NumJoysticks();
    // The list is complete before a mapping is added, so a device SDL already knew as a controller
    // is not announced a second time here.
    for (int index = 0; index < count; ++index) {
        if (is_raphnet_device(index) && SDL_IsGameController(index) == SDL_FALSE) {
            adapters.push_back(index);
        }
    }
    int accepted = 0;
    for (const int index : adapters) {
        // A mapping belongs to a GUID, so the one added for the first of two adapters with the
        // same GUID covers the second as well. The count is then 1, yet both are announced below.
        if (SDL_IsGameController(index) == SDL_TRUE) {
            continue;
        }
        const std::string mapping = make_raphnet_mapping(SDL_JoystickGetDeviceGUID(index));
        if (SDL_GameControllerAddMapping(mapping.c_str()) >= 0) {
            ++accepted;
        }
    }
    for (const int index : adapters) {
        if (SDL_IsGameController(index) == SDL_TRUE) {
            SDL_Event added{};
            added.type = SDL_CONTROLLERDEVICEADDED;
            // For an added event SDL expects the device index here, not an instance id.
            added.cdevice.which = index;
            SDL_PushEvent(&added);
        }
    }
    return accepted;
}

bool is_raphnet_adapter(SDL_GameController* controller) {
    if (controller == nullptr ||
        !is_raphnet_product(SDL_GameControllerGetVendor(controller), SDL_GameControllerGetProduct(controller))) {
        return false;
    }
    struct ButtonBinding {
        SDL_GameControllerButton element;
        int joystick_button;
    };
    // These pairs mirror the button entries of raphnet_mapping_text and must change with it, or
    // adapters using our mapping stop being recognised.
    static constexpr ButtonBinding buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, 0},           {SDL_CONTROLLER_BUTTON_B, 1},
        {SDL_CONTROLLER_BUTTON_START, 3},       {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5}, {SDL_CONTROLLER_BUTTON_Y, 6},
        {SDL_CONTROLLER_BUTTON_X, 7},           {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},  {SDL_CONTROLLER_BUTTON_DPAD_UP, 10},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 11},  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 12},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 13},
    };
    for (const ButtonBinding& binding : buttons) {
        if (!bound_to_button(SDL_GameControllerGetBindForButton(controller, binding.element), binding.joystick_button)) {
            return false;
        }
    }
    // The left trigger is an axis to SDL but sits on joystick button 2, so it is looked up by axis
    // and compared as a button.
    return bound_to_button(SDL_GameControllerGetBindForAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 2) &&
           bound_to_axis(SDL_GameControllerGetBindForAxis(controller, SDL_CONTROLLER_AXIS_LEFTX), 0) &&
           bound_to_axis(SDL_GameControllerGetBindForAxis(controller, SDL_CONTROLLER_AXIS_LEFTY), 1);
}

} // namespace qev::raphnet
