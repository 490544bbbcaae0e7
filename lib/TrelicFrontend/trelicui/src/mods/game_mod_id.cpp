#include "trelicui/game_mod_id.h"

namespace trelicui {

namespace {

// Set once by the launcher on the UI thread before any menu that reads it is built.
std::string& stored_game_mod_id() {
    static std::string id;
    return id;
}

} // namespace

void update_game_mod_id(const std::string& mod_game_id) {
    stored_game_mod_id() = mod_game_id;
}

const std::string& get_game_mod_id() {
    return stored_game_mod_id();
}

} // namespace trelicui
