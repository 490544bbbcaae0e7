// The program's entry: the port's start-up with this game.
#include "qev/app/port_main.h"
#include "game/binding/port_games.h"

int main(int argc, char** argv, char** envp) {
    return qev::run_port(argc, argv, envp, game::binding::port_games());
}
