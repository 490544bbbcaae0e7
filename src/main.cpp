// The port's entry. Until the port application is wired to the runtime, the
// program reports its version and usage.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    std::printf("Vantor Rally Grand Tour: Treliced %s\n", VANTOR_VERSION);
    std::printf("Usage: %s [ROM path] [--game <id>] [--game-mode <mode>]\n", argc > 0 ? argv[0] : "VantorTrelic");
    std::printf("The runtime is built; the port application that boots the game is not wired up yet.\n");
    return 0;
}
