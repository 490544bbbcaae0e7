#pragma once
// The input callbacks registered by the port, shared by the controller and motor calls.
#include "pallix/controller.h"

namespace pallix {

const input_callbacks_t& registered_input_callbacks();

} // namespace pallix
