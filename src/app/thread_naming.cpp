/*
 * Names a thread by its id: id 3 gives "Game 3".
 */
#include "qev/app/thread_naming.h"

namespace qev {

std::string get_game_thread_name(const pallix::OSThread* thread) { return "Game " + std::to_string(thread->id); }

} // namespace qev
