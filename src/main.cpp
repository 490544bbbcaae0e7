// The program's entry: the port's start-up with this game.
#include "app/game_entry.h"
#include "app/port_main.h"

int main(int argc, char** argv, char** envp) {
    return qev::run_port(argc, argv, envp, qev::PortGames{qev::game_entries()});
}
