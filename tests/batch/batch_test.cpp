/*
 * Checks the batch program in two ways: the option parser is called directly, and everything else
 * runs the built program through a shell. Each of those tests gets a fresh temporary directory
 * with copies of the settings, the formats and the example data, adds files of its own where
 * needed, calls run() and then compares the exit status, both output streams and the files left
 * behind. The expected status is 0 for full success, 1 when a spectrum or file had a problem, 2
 * for wrong arguments and 3 when the project cannot be read or the output not written.
 */
#include "batch/options.h"
#include "spectra/numbers.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using orven::batch::ParseOptions;

namespace {

// A status of -1 means that the program could not be started or did not exit by itself, for
// instance because a signal ended it.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the CR LF line ends that the tests look for. A file that cannot be opened
// gives an empty string, so comparing two such files would find them equal.
std::string readFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class BatchProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name makes the directory its own, so different tests do not disturb each
        // other; two runs of the same test at one time would share it.
        dir = fs::temp_directory_path() /
              (std::string("orven-batch-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was stopped before TearDown may have left files, and copy_file throws when
        // its target exists, so the old directory goes first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults/formats.ini", dir / "formats.ini");
        fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults/orven.ini", dir / "orven.ini");
        // The examples directory must hold plain files only, since copy_file fails on a
        // subdirectory.
        for (const auto &e : fs::directory_iterator(fs::path(ORVEN_SOURCE_DIR) / "examples"))
            fs::copy_file(e.path(), dir / e.path().filename());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs orven-batch with `args` (the settings and formats of the test directory added).
    Outcome run(const std::string &args) {
        // popen hands over standard output alone, so standard error goes to a file in the test
        // directory and is read back afterwards; each run overwrites it.
        std::string errFile = (dir / "stderr.txt").string();
        // The shell splits this line and nothing is quoted, so paths and arguments must be free of
        // blanks and shell characters.
        std::string command = std::string(ORVEN_BATCH_PROGRAM) + " " + args + " --settings " +
                              (dir / "orven.ini").string() + " --formats " +
                              (dir / "formats.ini").string() + " 2>" + errFile;
        Outcome r;
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe)
            return r;
        std::array<char, 4096> buffer;
        size_t n;
        // The output is read to its end before pclose, since a program with more output than the
        // pipe holds would wait for a reader.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            r.out.append(buffer.data(), n);
        // pclose waits for the program to end, so the error file is complete when it is read
        // below.
        int status = pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = readFile(errFile);
        return r;
    }
    std::string at(const std::string &name) const { return (dir / name).string(); }
    fs::path dir;
};

} // namespace

TEST(BatchOptions, Parsing) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        // Null stands for a refusal whose wording is not compared.
        const char *error;
    } cases[] = {
        {{"p.orp"}, true, ""},
        {{"p.orp", "-o", "out.dat", "--all", "--common-energy", "--columns", "FinalMu"}, true, ""},
        {{"p.orp", "--fit", "--corr-dir", "d"}, true, ""},
        {{"--template", "p.orp", "a.dat", "b.dat", "--output-dir", "d"}, true, ""},
        {{}, false, "no project given"},
        {{"p.orp", "-o"}, false, "-o needs a value"},
        {{"p.orp", "--bogus"}, false, "unknown option --bogus"},
        {{"p.orp", "a.dat"}, false, "one project only (data files need --template)"},
        {{"--template", "p.orp", "a.dat"}, false, "--template needs data files and --output-dir"},
        {{"p.orp", "--corr-dir", "d"}, false, "--corr-dir needs --fit"},
        {{"--template", "p.orp", "a.dat", "--output-dir", "d", "--fit"}, false, nullptr},
        {{"p.orp", "--verbose", "--precision", "full"}, true, ""},
        {{"p.orp", "--precision", "5"}, true, ""},
        {{"p.orp", "--precision", "7"}, false, "--precision is 5 or full"},
        {{"p.orp", "--precision"}, false, "--precision needs a value"},
        {{"p.orp", "--fit", "--no-refine", "--errors", "jacobian"}, true, ""},
        {{"p.orp", "--fit", "--errors", "differences"}, true, ""},
        {{"p.orp", "--fit", "--errors", "hessian"}, false, "--errors is jacobian or differences"},
        {{"p.orp", "--no-refine"}, false, "--no-refine and --errors need --fit"},
        {{"p.orp", "--errors", "jacobian"}, false, "--no-refine and --errors need --fit"},
        {{"--template", "p.orp", "a.dat", "--output-dir", "d", "--errors", "jacobian"},
         false,
         "--no-refine and --errors belong to --fit"},
        {{"--template", "p.orp", "a.dat", "--output-dir", "d", "--jobs", "3"}, true, ""},
        {{"--template", "p.orp", "a.dat", "--output-dir", "d", "--jobs", "0"},
         false,
         "--jobs is a number of threads from 1 to 1024"},
        {{"--template", "p.orp", "a.dat", "--output-dir", "d", "--jobs", "x"},
         false,
         "--jobs is a number of threads from 1 to 1024"},
        {{"p.orp", "--jobs", "2"}, false, "--jobs belongs to --template"},
    };
    for (const Case &c : cases) {
        std::string error;
        auto o = ParseOptions(c.args, error);
        EXPECT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]) << " " << error;
        if (!c.ok && c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
    std::string error;
    auto o = ParseOptions({"--template", "p.orp", "a.dat", "b.dat", "--output-dir", "d"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->project, "p.orp");
    EXPECT_EQ(o->files, (std::vector<std::string>{"a.dat", "b.dat"}));
    // The value 0 can only be the default, since --jobs 0 is refused in the table above.
    EXPECT_EQ(o->jobs, 0) << "as many as cores";
    o = ParseOptions({"p.orp", "--fit"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->refine);
    // Empty unless --errors was given, which keeps an explicit choice apart from the one in the
    // settings.
    EXPECT_FALSE(o->errors) << "the settings' method";
    o = ParseOptions({"p.orp", "--fit", "--no-refine", "--errors", "jacobian"}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->refine);
    EXPECT_EQ(o->errors, orven::ErrorMethod::Jacobian);
}

// Each number in full precision is the shortest text of a double that, written with five
// decimals, is the number of the default output.
TEST_F(BatchProgram, VerboseNamesTheColumnsAndFullPrecisionKeepsEveryDigit) {
    // Both runs ask for the same columns, so their rows and fields can be read side by side and
    // differ only in precision.
    Outcome fixed = run(at("example.orp") + " --all --columns FinalMu,MuDer");
    Outcome full =
        run(at("example.orp") + " --all --columns FinalMu,MuDer --precision full --verbose");
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_TRUE(fixed.err.empty()) << fixed.err;
    EXPECT_NE(full.err.find("cu_foil_synthetic_transmission.dat: File format: "), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("; energy = Col1, mu = "), std::string::npos) << full.err;
    std::istringstream fixedRows(fixed.out), fullRows(full.out);
    std::string a, b;
    int numbers = 0;
    while (std::getline(fixedRows, a) && std::getline(fullRows, b)) {
        std::istringstream fixedFields(a), fullFields(b);
        std::string x, y;
        while (std::getline(fixedFields, x, '\t') && std::getline(fullFields, y, '\t')) {
            // getline stops at the line feed, so the last field of a row still ends with a
            // carriage return, in both outputs.
            if (!x.empty() && x.back() == '\r')
                x.pop_back(), y.pop_back();
            if (x.empty() || !(std::isdigit(static_cast<unsigned char>(x[0])) || x[0] == '-'))
                continue; // the header
            const double value = std::strtod(y.c_str(), nullptr);
            // to_chars without a precision writes the fewest digits that read back as the same
            // double; one byte is held back for the closing zero.
            char shortest[32];
            *std::to_chars(shortest, shortest + sizeof shortest - 1, value).ptr = 0;
            // Comparing texts and not values also rejects digits that are correct but needless.
            // ASSERT stops at the first difference, as many fields could follow.
            ASSERT_EQ(y, shortest) << "not the shortest text of its value";
            ASSERT_EQ(orven::FixedText(value, 5), x);
            ++numbers;
        }
    }
    // Without this count empty output would pass, as the loops above would never reach a check.
    EXPECT_GT(numbers, 100);
}

TEST_F(BatchProgram, ProjectToStandardOutput) {
    Outcome r = run(at("example.orp") + " --all --columns FinalMu,MuDer");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    std::istringstream lines(r.out);
    std::string header, first;
    std::getline(lines, header);
    std::getline(lines, first);
    // With --all each spectrum has its own numbered energy column, so the fourth column begins
    // with E again.
    EXPECT_EQ(header.substr(0, 16), "E1\tmu1\tmu_der1\tE");
    EXPECT_EQ(first.substr(0, 10), "8800.00000");
    // The first line feed must belong to the first CR LF pair. Without any pair npos + 1 wraps to
    // 0, which would match only output that begins with a line feed.
    EXPECT_EQ(r.out.find('\n'), r.out.find("\r\n") + 1) << "lines end with CR LF";
}

TEST_F(BatchProgram, ProjectToFileAndTheSettingsChoices) {
    // The settings choose only the current spectrum's final mu (the defaults of [OutputFormat]).
    Outcome r = run(at("example.orp") + " -o " + at("out.dat"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    std::string text = readFile(dir / "out.dat");
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "E\tmu");
}

TEST_F(BatchProgram, TheSettingsAreReadAndNeverWritten) {
    // Many runs may share one settings file, and a run must not change a user's choices: not the
    // last project, not the file-type markers, not a file that is not there.
    const std::string before = readFile(dir / "orven.ini");
    Outcome project = run(at("example.orp") + " -o " + at("out.dat"));
    EXPECT_EQ(project.status, 0) << project.err;
    Outcome files = run("--template " + at("example.orp") + " " + at("cu_oxide_synthetic_mu.dat") +
                        " --output-dir " + at("out"));
    EXPECT_EQ(files.status, 0) << files.err;
    EXPECT_EQ(readFile(dir / "orven.ini"), before);

    // The option --settings now names a file that does not exist. The program must work without it
    // and must not create it.
    fs::remove(dir / "orven.ini");
    Outcome without = run("--template " + at("example.orp") + " " +
                          at("cu_oxide_synthetic_mu.dat") + " --output-dir " + at("out2"));
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_FALSE(fs::exists(dir / "orven.ini")) << readFile(dir / "orven.ini");
}

TEST_F(BatchProgram, AReferenceEnergyOfZeroIsRefusedWithAMessage) {
    // Calibration shifts in reciprocal energy: a reference of 0 would make every energy 0.
    std::ofstream(dir / "zero.orp", std::ios::binary)
        << "[Spectra]\r\nCount=1\r\n[Spectrum1]\r\nfile=cu_mixture_synthetic_mu.dat\r\n"
           "Format=Edge\r\nWhereEnergy=1\r\nReperEnergy=0\r\nNormalize=-1\r\n"
           "Background=00000000000\r\n";
    Outcome r = run(at("zero.orp") + " --columns FinalMu");
    // The refusal is reported with status 1, but the spectrum is still written: its first energy
    // stays above 8000 and has not become 0.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("ReperEnergy=0"), std::string::npos) << r.err;
    std::istringstream lines(r.out);
    std::string header, first;
    std::getline(lines, header);
    std::getline(lines, first);
    EXPECT_GT(std::stod(first), 8000) << first;
}

TEST_F(BatchProgram, ErrorsGiveTheirTextsAndExitStatus) {
    Outcome missing = run(at("no-such.orp"));
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find("Cannot find file"), std::string::npos) << missing.err;

    Outcome badColumn = run(at("example.orp") + " --columns FinalMu,Nonsense");
    EXPECT_EQ(badColumn.status, 2);
    EXPECT_NE(badColumn.err.find("unknown output column Nonsense"), std::string::npos);

    Outcome usage = run("--bogus");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage:"), std::string::npos);

    // A data file of the project that is gone: the others load, the message is shown and the
    // status says so.
    fs::remove(dir / "cu_oxide_synthetic_transmission.dat");
    Outcome partial = run(at("example.orp") + " --all -o " + at("out.dat"));
    EXPECT_EQ(partial.status, 1);
    EXPECT_NE(partial.err.find("Cannot find the data file inside this project:"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "out.dat"));
}

TEST_F(BatchProgram, UnwritableOutputLeavesNothingBehind) {
    // The option -o does not create missing directories; a directory given with --output-dir, by
    // contrast, is made by the program.
    Outcome r = run(at("example.orp") + " -o " + at("no/such/dir/out.dat"));
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(BatchProgram, TemplateGivesEveryFileTheTemplatesProcessing) {
    // These bytes make a file that exists and can be opened but fits no format, unlike
    // nothing.dat, which is not there at all.
    std::ofstream(dir / "junk.bin", std::ios::binary) << "\x01\x02 not a spectrum \xFF\n";
    Outcome r =
        run("--template " + at("example.orp") + " " + at("cu_mixture_synthetic_mu.dat") + " " +
            at("cu_oxide_synthetic_transmission.dat") + " " + at("nothing.dat") + " " +
            at("junk.bin") + " --output-dir " + at("out") + " --columns FinalMu,MuDer");
    EXPECT_EQ(r.status, 1) << "two files could not be used";
    EXPECT_NE(r.err.find("nothing.dat: Cannot read the data file: No such file or directory"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("junk.bin: Unknown data file format"), std::string::npos) << r.err;
    for (const char *name :
         {"cu_mixture_synthetic_mu.dat", "cu_oxide_synthetic_transmission.dat"}) {
        std::string text = readFile(dir / "out" / name);
        ASSERT_FALSE(text.empty()) << name;
        // Each output file holds one spectrum and keeps the name of its input, so its columns
        // carry no numbers.
        EXPECT_EQ(text.substr(0, text.find("\r\n")), "E\tmu\tmu_der") << name;
    }
    // Spectrum 1 of the example normalizes: its post-edge average is 1.
    std::istringstream rows(readFile(dir / "out" / "cu_oxide_synthetic_transmission.dat"));
    std::string line;
    // Starting from 0 makes a file without data rows fail the check below. After the loop this
    // holds mu of the last row, the second column, as stod stops at the next tab.
    double last = 0;
    while (std::getline(rows, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            last = std::stod(line.substr(line.find('\t') + 1));
    EXPECT_NEAR(last, 1.0, 0.2);
}

// A template with its fit on gives every file the fit evaluated on the file's energies; with the
// fit off there is no fit to write.
TEST_F(BatchProgram, TemplateCarriesItsFitWhenFittingIsOn) {
    for (int fitting : {1, 0}) {
        std::ofstream(dir / "fit.orp", std::ios::binary)
            << "[Spectra]\r\nCount=1\r\n[Spectrum1]\r\nfile=cu_mixture_synthetic_mu.dat\r\n"
               "Format=Edge\r\nNormalize=-1\r\nBackground=00000000000\r\nFitting="
            << fitting
            << "\r\nFitNormalize=0\r\nfitting_formula=a+b*(E-9000)/100\r\nParamsCount=2\r\n"
               "FitParameter1=a,0.5,10,0,0,0,0,0\r\nFitParameter2=b,0.1,10,0,0,0,0,0\r\n";
        // The second round must not find the output of the first, which would hide a program that
        // wrote nothing.
        fs::remove_all(dir / "out");
        Outcome r = run("--template " + at("fit.orp") + " " + at("cu_oxide_synthetic_mu.dat") +
                        " --output-dir " + at("out") + " --columns FinalMu,Fit");
        EXPECT_EQ(r.status, 0) << r.err;
        std::istringstream rows(readFile(dir / "out" / "cu_oxide_synthetic_mu.dat"));
        std::string line;
        std::getline(rows, line);
        if (fitting == 0) {
            EXPECT_EQ(line, "E\tmu\r");
            continue;
        }
        // The columns come in the program's own order: fit stands before mu although FinalMu was
        // asked for first.
        EXPECT_EQ(line, "E\tfit\tmu\r");
        int checked = 0;
        while (std::getline(rows, line)) {
            double e = std::stod(line);
            double fit = std::stod(line.substr(line.find('\t') + 1));
            // No fit is run here, so the curve keeps the values in the project, a = 0.5 and b =
            // 0.1: at 9100 eV it is 0.6. The tolerance 1e-5 covers the rounding to five decimals.
            EXPECT_NEAR(fit, 0.5 + 0.1 * (e - 9000) / 100, 1e-5) << line;
            ++checked;
        }
        EXPECT_GT(checked, 100);
    }
}

TEST_F(BatchProgram, FitThenEvaluateAndWriteTheCorrelations) {
    std::ofstream(dir / "fit.orp", std::ios::binary)
        << "[Spectra]\r\nCount=1\r\n[Spectrum1]\r\nfile=cu_mixture_synthetic_mu.dat\r\n"
           "Format=Edge\r\nNormalize=-1\r\nBackground=00000000000\r\nFitting=1\r\n"
           "FitNormalize=0\r\nfitting_formula=a+b*(E-9000)/100\r\nParamsCount=2\r\n"
           "FitParameter1=a,0.5,10,0,0,0,0,0\r\nFitParameter2=b,0.1,10,0,0,0,0,0\r\n";
    Outcome r = run(at("fit.orp") + " --fit --corr-dir " + at("corr") + " --columns FinalMu -o " +
                    at("out.dat"));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string out = readFile(dir / "out.dat");
    // Only FinalMu was requested, so the fit column comes from --fit itself.
    EXPECT_EQ(out.substr(0, out.find("\r\n")), "E\tfit\tmu") << "the output includes the fit";
    std::string corr = readFile(dir / "corr" / "spectrum1.dat");
    EXPECT_FALSE(corr.empty());
    // The correlation of a parameter with itself is 1, so this text has to occur.
    EXPECT_NE(corr.find("1.000"), std::string::npos) << corr;
}

// The overlapping peaks of the fitting tests, whose second differences are not positive
// definite at the fit: the refined fit gets its errors from the Jacobian, says so without a
// message, and the correlation file names the method; without the refinement, and with the
// Jacobian asked for, the errors are formed too.
TEST_F(BatchProgram, OverlappingPeaksGetTheirErrorsFromTheJacobian) {
    fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "tests/fitting/fixtures/overlapping_peaks.dat",
                  dir / "peaks.dat");
    std::ofstream(dir / "peaks.orp", std::ios::binary)
        << "[Spectra]\r\nCount=1\r\n[Spectrum1]\r\nfile=peaks.dat\r\nFormat=Edge\r\n"
           "Normalize=-1\r\nBackground=00000000000\r\nFitting=1\r\nFitNormalize=0\r\n"
           "fitting_formula=gau(E,m,p)*c+gau(E,n,s)*d\r\nParamsCount=6\r\n"
           "FitParameter1=c,1.6,1,0,0,0,0,0\r\nFitParameter2=d,1.8,1,0,0,0,0,0\r\n"
           "FitParameter3=m,8976.2,0.5,1,0,0,0,0\r\nFitParameter4=n,8983.9,0.5,1,0,0,0,0\r\n"
           "FitParameter5=p,3.5,1,0,0,0,0,0\r\nFitParameter6=s,3.4,1,0,0,0,0,0\r\n";
    Outcome r = run(at("peaks.orp") + " --fit --corr-dir " + at("corr") + " --columns FinalMu -o " +
                    at("out.dat"));
    EXPECT_EQ(r.status, 0) << r.err;
    // Falling back to the Jacobian is a notice, not a failure, so the status stays 0 while the
    // text goes to standard error.
    EXPECT_EQ(r.err, "spectrum 1: errors from the Jacobian: the second differences of chi2 are "
                     "not positive definite\n");
    const std::string corr = readFile(dir / "corr" / "spectrum1.dat");
    // The first field, up to the first tab, names the method with a leading backslash.
    EXPECT_EQ(corr.substr(0, corr.find('\t')), "\\jacobian");
    EXPECT_EQ(corr.find("00000000"), std::string::npos) << "every error is formed\n" << corr;

    // This run writes to its own files, so that both correlation files exist for the comparison at
    // the end. The Jacobian was asked for, so no notice is due.
    r = run(at("peaks.orp") + " --fit --no-refine --errors jacobian --corr-dir " + at("plain") +
            " --columns FinalMu -o " + at("plain.dat"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the method asked for stands";
    const std::string plain = readFile(dir / "plain" / "spectrum1.dat");
    EXPECT_EQ(plain.substr(0, plain.find('\t')), "\\jacobian");
    EXPECT_NE(plain, corr) << "the simplex alone ends elsewhere";
}

// The files of a template run on several threads are written as one thread writes them, byte
// for byte, with the messages in the order of the files: among them files that cannot be read,
// and two files of one name in different folders, whose output is the later one's.
TEST_F(BatchProgram, TemplateOnSeveralThreadsWritesWhatOneThreadWrites) {
    fs::create_directories(dir / "again");
    // The oxide data takes the mixture's file name here, so the two inputs of one name differ in
    // content and the output shows which one was written last.
    fs::copy_file(dir / "cu_oxide_synthetic_mu.dat", dir / "again" / "cu_mixture_synthetic_mu.dat");
    std::vector<std::string> files;
    for (int k = 0; k < 6; ++k)
        for (const char *name : {"cu_mixture_synthetic_mu.dat", "cu_oxide_synthetic_mu.dat",
                                 "cu_foil_synthetic_transmission.dat", "missing.dat"}) {
            const std::string copy = std::to_string(k) + "_" + name;
            // The missing files stay in the list without being created, so that failures are
            // spread among the files that succeed.
            if (std::string(name) != "missing.dat")
                fs::copy_file(dir / name, dir / copy);
            files.push_back(at(copy));
        }
    // The file from "again" is both the first and the last of the three, so its content must win
    // even if another thread finishes the middle one later.
    files.push_back(at("again/cu_mixture_synthetic_mu.dat"));
    files.push_back(at("cu_mixture_synthetic_mu.dat"));
    files.push_back(at("again/cu_mixture_synthetic_mu.dat"));
    std::string list;
    for (const std::string &f : files)
        list += " " + f;
    const Outcome one = run("--template " + at("example.orp") + list + " --output-dir " +
                            at("one") + " --columns FinalMu,MuDer --jobs 1");
    const Outcome four = run("--template " + at("example.orp") + list + " --output-dir " +
                             at("four") + " --columns FinalMu,MuDer --jobs 4");
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_EQ(four.status, one.status);
    EXPECT_EQ(four.err, one.err) << "the messages, in the order of the files";
    size_t missing = 0;
    // This counter hides the method at() inside the loop. Moving one character past each match
    // lets find go on to the next.
    for (size_t at = 0; (at = one.err.find("missing.dat: ", at)) != std::string::npos; ++at)
        ++missing;
    EXPECT_EQ(missing, 6u) << one.err;
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir / "one"))
        names.push_back(e.path().filename().string());
    // Six rounds of three existing files give 18 outputs, and the three arguments of one name
    // share the nineteenth.
    EXPECT_EQ(names.size(), 19u);
    // A file missing from "four" reads as an empty text and so shows up as a difference.
    for (const std::string &name : names)
        EXPECT_EQ(readFile(dir / "four" / name), readFile(dir / "one" / name)) << name;
    // Counting the files on the other side catches extra ones, which the loop over the names of
    // "one" cannot see.
    size_t inFour = 0;
    for (const auto &e : fs::directory_iterator(dir / "four"))
        inFour += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(inFour, names.size());
    // The later of the two files of one name, the one in "again", gives the output.
    const std::string last = readFile(dir / "one" / "cu_mixture_synthetic_mu.dat");
    const Outcome alone =
        run("--template " + at("example.orp") + " " + at("again/cu_mixture_synthetic_mu.dat") +
            " --output-dir " + at("alone") + " --columns FinalMu,MuDer --jobs 1");
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(readFile(dir / "alone" / "cu_mixture_synthetic_mu.dat"), last);
}

TEST_F(BatchProgram, BadCurrentsAreReportedAndTheirSpectrumSkipped) {
    // The columns are energy, i0 and i1. The 0 in the second row would make i0/i1 infinite, and
    // one such row is enough to drop the spectrum.
    std::ofstream(dir / "zero.dat", std::ios::binary)
        << "8900 1000 500\r\n8901 1000 0\r\n8902 1000 490\r\n8903 1000 480\r\n";
    Outcome r = run("--template " + at("example.orp") + " " + at("zero.dat") + " --output-dir " +
                    at("out") + " --columns FinalMu");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Wrong data: zero or negative current i1 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the spectrum is skipped"), std::string::npos) << r.err;
}

// A file of the template run that cannot be read has no output file, and its message names it;
// the other files are written.
TEST_F(BatchProgram, ATemplateFileThatFailsWritesNoOutputAndIsNamed) {
    {
        // The braces end the lives of the three streams, which writes out their buffers before the
        // program runs.
        std::ofstream big(dir / "big.dat", std::ios::binary);
        for (int i = 0; i < 5000; ++i)
            big << 8000 + i << " " << 0.001 * i << "\r\n";
        // Files whose first rows look right: an i1 so small that i0/i1 and mu are infinite, and
        // an energy beyond any measurement.
        std::ofstream infinite(dir / "infinite.dat", std::ios::binary);
        std::ofstream far(dir / "far.dat", std::ios::binary);
        // In these rows i1 falls from 0.5 to 0.31 and the energies end at 8998, so the row added
        // after the loop is number 21 in energy order in both files.
        for (int i = 0; i < 20; ++i) {
            infinite << 8979 + i << " 1 " << 0.5 - 0.01 * i << "\r\n";
            far << 8979 + i << " " << 0.01 * i << "\r\n";
        }
        // 1 / 4e-320 is about 2.5e319, more than the largest double of about 1.8e308, so the
        // quotient becomes infinite although i1 is positive.
        infinite << "9000 1 4e-320\r\n";
        far << "2000000 0.4\r\n";
    }
    Outcome r =
        run("--template " + at("example.orp") + " " + at("big.dat") + " " + at("infinite.dat") +
            " " + at("far.dat") + " " + at("cu_mixture_synthetic_mu.dat") + " --output-dir " +
            at("out") + " --columns FinalMu");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string lines[] = {
        at("big.dat") + ": Wrong data file format (more than 4001 rows)\n",
        at("infinite.dat") + ": Wrong data file format: mu is inf at 9000 eV (row 21 in energy "
                             "order)\n",
        at("far.dat") + ": Wrong data file format: the energy 2000000 eV of row 21 in energy order "
                        "lies outside 1 eV to 1 MeV\n",
    };
    for (const std::string &line : lines)
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    for (const char *name : {"big.dat", "infinite.dat", "far.dat"})
        EXPECT_FALSE(fs::exists(dir / "out" / name)) << name;
    EXPECT_TRUE(fs::exists(dir / "out" / "cu_mixture_synthetic_mu.dat"));
}

// In a project, a spectrum whose file cannot be read is left out of the output and of its common
// rows; a difference that cannot be formed is named as the spectrum that cuts the rows.
TEST_F(BatchProgram, AFailedSpectrumIsLeftOutAndAnEmptyDifferenceIsNamed) {
    std::ofstream(dir / "broken.dat", std::ios::binary) << "E i0 i1\r\ntext\r\nmore text\r\n";
    // Used in both projects below, so the second differs from the first only by its fourth
    // spectrum and the count.
    const std::string spectra =
        "[Spectrum1]\r\nfile=cu_foil_synthetic_transmission.dat\r\nFormat=CurrentsGeneral\r\n"
        "[Spectrum2]\r\nfile=broken.dat\r\nFormat=CurrentsGeneral\r\n"
        "[Spectrum3]\r\nfile=cu_mixture_synthetic_mu.dat\r\nFormat=Edge\r\n";
    std::ofstream(dir / "three.orp", std::ios::binary) << "[Spectra]\r\nCount=3\r\n" << spectra;
    Outcome r = run(at("three.orp") + " --all --columns FinalMu");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(at("broken.dat") + ": Wrong data file format\n"), std::string::npos)
        << r.err;
    std::istringstream rows(r.out);
    std::string header, line;
    std::getline(rows, header);
    // The numbers are those in the project: spectrum 3 stays 3 although spectrum 2 is left out.
    EXPECT_EQ(header, "E1\tmu1\tE3\tmu3\r");
    int count = 0;
    while (std::getline(rows, line))
        ++count;
    EXPECT_EQ(count, 341) << "the rows of spectra 1 and 3";

    std::ofstream(dir / "four.orp", std::ios::binary)
        << "[Spectra]\r\nCount=4\r\n"
        << spectra << "[Spectrum4]\r\nfile=special\r\nModeTF=2;4,4\r\n";
    // Spectrum 2 is still unreadable here; the message looked for is the one about spectrum 4,
    // whose lack of points limits the common rows.
    r = run(at("four.orp") + " --all --columns FinalMu");
    EXPECT_NE(r.err.find("The output file holds one row at most: spectrum 4 has no more than one "
                         "point\n"),
              std::string::npos)
        << r.err;
}
