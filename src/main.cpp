/*
 * Passes the command line to run_program, whose result becomes the exit status.
 */
#include "app/command.hpp"

int main(int argc, char** argv) {
    return kadrelo::run_program(argc, argv);
}
