// orven-batch: loads projects and data files without a display and writes output files.
#include "batch/batch.h"

#include "platform/modules.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = orven::batch::ParseOptions(args, error);
    // The reason and the usage text go to standard error, so standard output, which may carry
    // results, stays empty when parsing fails.
    if (!options) {
        std::cerr << "orven-batch: " << error << "\n\n" << orven::batch::UsageText();
        return orven::batch::ExitUsage;
    }
    if (options->help) {
        std::cout << orven::batch::UsageText();
        return orven::batch::ExitDone;
    }
    // Only standard error is tested: sending results to a file keeps the progress line on.
    orven::batch::BatchStreams streams{std::cout, std::cerr, isatty(STDERR_FILENO) != 0};
    return orven::batch::RunBatch(*options, platform::ProgramDirectory(), streams);
}
