#include <cstdio>

#include "app/command.hpp"

int main(int argc, char** argv) {
    kadrelo::Console out = kadrelo::Console::to_file(stdout);
    return kadrelo::run_command(argc, argv, out);
}
