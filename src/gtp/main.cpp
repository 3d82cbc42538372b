/*
 * Hands the arguments after the program's name to run_gtp_command().
 */
#include <string>
#include <vector>

#include "gtp/session.hpp"

int main(int argc, char** argv) {
    return kadrelo::gtp::run_gtp_command(std::vector<std::string>(argv + 1, argv + argc));
}
