/*
 * Turns the argument list into BatchOptions, or into one sentence saying why it was refused. A
 * single pass from left to right stores each option and collects everything else as positional
 * arguments; a repeated option that takes a value keeps the last one. Rules between options are
 * checked only after the pass, so the order in which they are typed does not matter to them. The
 * first rule that is broken sets the error and ends the parse.
 */
#include "batch/options.h"

#include "spectra/numbers.h"

namespace orven::batch {
namespace {

// More threads than this help no machine the tool runs on.
constexpr long MaxJobs = 1024;

} // namespace

// The accepted words here, such as 5|full, are written by hand, so a change to the tests in
// ParseOptions needs the same change in this text.
std::string UsageText() {
    return "usage: orven-batch PROJECT [-o FILE] [--columns LIST] [--all] [--common-energy]\n"
           "                   [--fit [--no-refine] [--errors jacobian|differences]\n"
           "                   [--corr-dir DIR]] [--settings FILE] [--formats FILE]\n"
           "                   [--verbose] [--precision 5|full]\n"
           "       orven-batch --template PROJECT FILE... --output-dir DIR [--columns LIST]\n"
           "                   [--jobs N] [--settings FILE] [--formats FILE]\n"
           "                   [--verbose] [--precision 5|full]\n"
           "\n"
           "The first form loads the project, recalculates every spectrum (principal components\n"
           "when the project has them on) and writes the output file; without -o it goes to\n"
           "standard output. --fit first fits every spectrum whose fitting is on, refined by\n"
           "Levenberg-Marquardt unless --no-refine, and evaluates the fit with unknown errors,\n"
           "from the second differences of chi2 or from the Jacobian as --errors or else\n"
           "[Statistics] ErrorMethod says (the other stands in when one is not positive\n"
           "definite); --corr-dir writes a correlation matrix per fitted spectrum,\n"
           "spectrum<N>.dat. LIST names [OutputFormat] keys, e.g. FinalMu,MuDer.\n"
           "The second form gives each data file every processing property of spectrum 1 of\n"
           "the project and writes DIR/<name>.dat for it, on N threads (--jobs; the default is\n"
           "the number of cores); the files and messages are those of one thread.\n"
           "--verbose says on standard error which columns each spectrum was read from.\n"
           "--precision full writes every number as the shortest text that reads back to the\n"
           "same value instead of with five decimals.\n"
           "Exit status: 0 done, 1 a message was shown (the texts are on standard error),\n"
           "2 wrong arguments, 3 nothing could be written.\n";
}

std::optional<BatchOptions> ParseOptions(const std::vector<std::string> &args, std::string &error) {
    BatchOptions o;
    // Records that --no-refine was typed, so that the checks after the loop can refuse it where no
    // fit is asked for.
    bool refineGiven = false;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the next argument as the value and moves i onto it, so the loop does not read it
        // again as an option. A missing or empty argument fails. One that begins with a dash is
        // taken as it stands: after -o, the word --all is a file name.
        auto value = [&](std::string &target) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            target = args[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--template") {
            o.templateMode = true;
        } else if (a == "-o") {
            if (!value(o.outputFile))
                return std::nullopt;
        } else if (a == "--output-dir") {
            if (!value(o.outputDirectory))
                return std::nullopt;
        } else if (a == "--columns") {
            // The helper fills a plain string, while columns is optional so that leaving out
            // --columns stays distinct from giving a list.
            std::string list;
            if (!value(list))
                return std::nullopt;
            o.columns = list;
        } else if (a == "--all") {
            o.allSpectra = true;
        } else if (a == "--common-energy") {
            o.commonEnergy = true;
        } else if (a == "--fit") {
            o.fit = true;
        } else if (a == "--no-refine") {
            o.refine = false;
            refineGiven = true;
        } else if (a == "--errors") {
            std::string method;
            if (!value(method))
                return std::nullopt;
            if (method != "jacobian" && method != "differences") {
                error = "--errors is jacobian or differences";
                return std::nullopt;
            }
            // Other words were refused above, so whatever is not jacobian must be differences
            // here.
            o.errors = method == "jacobian" ? ErrorMethod::Jacobian : ErrorMethod::Differences;
        } else if (a == "--jobs") {
            std::string count;
            if (!value(count))
                return std::nullopt;
            const std::optional<long> n = ParseInteger(count);
            // The range is tested on the long, before the cast to int. Zero is refused because
            // jobs == 0 already stands for an option that was not given; 1 and 1024 pass, 1025
            // does not.
            if (!n || *n < 1 || *n > MaxJobs) {
                error = "--jobs is a number of threads from 1 to " + std::to_string(MaxJobs);
                return std::nullopt;
            }
            o.jobs = static_cast<int>(*n);
        } else if (a == "--corr-dir") {
            if (!value(o.correlationDirectory))
                return std::nullopt;
        } else if (a == "--settings") {
            if (!value(o.settingsFile))
                return std::nullopt;
        } else if (a == "--formats") {
            if (!value(o.formatsFile))
                return std::nullopt;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--precision") {
            std::string precision;
            if (!value(precision))
                return std::nullopt;
            // The text is compared, not a number, so 5.0 or 05 is refused.
            if (precision != "full" && precision != "5") {
                error = "--precision is 5 or full";
                return std::nullopt;
            }
            o.fullPrecision = precision == "full";
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            // A lone dash lands here too, because the test above wants more than one character. A
            // file name that begins with a dash has to be written with a path, such as ./-a.dat.
            positional.push_back(a);
        }
    }
    // Help skips the checks below and so needs no project, but a bad argument anywhere on the line
    // has already failed inside the loop.
    if (o.help)
        return o;
    if (positional.empty()) {
        error = "no project given";
        return std::nullopt;
    }
    o.project = positional.front();
    o.files.assign(positional.begin() + 1, positional.end());
    if (o.templateMode) {
        if (o.files.empty() || o.outputDirectory.empty()) {
            error = "--template needs data files and --output-dir";
            return std::nullopt;
        }
        if (o.fit || !o.outputFile.empty() || o.allSpectra || o.commonEnergy) {
            error = "--template writes one file per data file: -o, --all, --common-energy and "
                    "--fit do not apply";
            return std::nullopt;
        }
        // --fit was refused just above, so at this point these two have no fit to act on.
        if (refineGiven || o.errors) {
            error = "--no-refine and --errors belong to --fit";
            return std::nullopt;
        }
    } else {
        if (!o.files.empty()) {
            error = "one project only (data files need --template)";
            return std::nullopt;
        }
        if (!o.outputDirectory.empty()) {
            error = "--output-dir belongs to --template";
            return std::nullopt;
        }
        if (!o.correlationDirectory.empty() && !o.fit) {
            error = "--corr-dir needs --fit";
            return std::nullopt;
        }
        if ((refineGiven || o.errors) && !o.fit) {
            error = "--no-refine and --errors need --fit";
            return std::nullopt;
        }
        // The parser accepts no zero, so any other value here proves that --jobs was typed.
        if (o.jobs != 0) {
            error = "--jobs belongs to --template";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace orven::batch
