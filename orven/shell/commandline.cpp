#include "shell/commandline.h"

namespace orven {

// Reading data files arrives with the data reader; until then the arguments load nothing.
void HandleCommandLine(AppState &, const std::vector<std::string> &, CommandLineHost &) {}

} // namespace orven
