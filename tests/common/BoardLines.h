// The line names of the game's 4 x 7 board in the order the test drivers draw them: the
// horizontal lines row by row, then the vertical ones, as the rules name them ("H-r-c").
#pragma once

#include <string>
#include <vector>

namespace commontest {

std::vector<std::string> boardLineNames();

}  // namespace commontest
