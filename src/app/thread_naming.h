#pragma once
// The name of each emulated thread's host thread.
#include <string>

#include "pallix/threads.h"

namespace qev {

/// "Game " followed by the thread's id.
std::string get_game_thread_name(const pallix::OSThread* thread);

} // namespace qev
