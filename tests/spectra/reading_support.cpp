/*
 * Gives reading tests an isolated environment and builds their input. SetUp binds the modules,
 * empties a scratch directory, points the app's paths into it and starts recording message boxes.
 * A test then puts its data and format files there and calls read, which runs the reader on a new
 * spectrum. TearDown undoes this in reverse, responder first and directory last.
 */
#include "reading_support.h"

#include <fstream>

namespace fs = std::filesystem;
using namespace orven;

namespace reading_test {

bool BindModules(std::string &why) {
    static Libraries libraries;
    // The static initialiser binds on the first call only; later calls reuse the result, and a
    // failed one still fills `why`.
    static bool bound =
        libraries.bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc", "dataread"});
    if (!bound)
        why = std::string("the modules in ") + ORVEN_BIN_DIR + " cannot be bound";
    return bound;
}

MessageLog::MessageLog() {
    // The responder captures this, so the log must stay at its address until the destructor
    // restores the previous responder. Nested logs must therefore end in reverse order.
    m_previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
        boxes.push_back(r);
        if (answers.empty())
            return platform::Answer::Ok;
        const platform::Answer answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

MessageLog::~MessageLog() {
    platform::SetMessageResponder(m_previous);
}

std::vector<std::string> MessageLog::texts() const {
    std::vector<std::string> result;
    for (const platform::MessageRequest &r : boxes)
        result.push_back(r.text);
    return result;
}

std::string Format(std::initializer_list<std::string_view> fields) {
    std::string result;
    bool first = true;
    // A flag, not result.empty(), decides on the separator, so empty fields keep their place: {"",
    // "a"} gives 0xFA then a.
    for (std::string_view f : fields) {
        if (!first)
            result.push_back(static_cast<char>(0xFA));
        first = false;
        result.append(f);
    }
    return result;
}

std::string SimpleFormat(std::string_view name, std::string_view kind, std::string_view header,
                         std::string_view words, std::string_view energy, std::string_view i0,
                         std::string_view i1, std::string_view unit, std::string_view reference) {
    // The order differs from the parameters: unit follows energy, and four empty fields precede
    // i0, 14 fields in all.
    return Format(
        {name, kind, header, words, energy, unit, "3", "", "", "", "", i0, i1, reference});
}

std::vector<double> Points(const Curve &c, int lastIndex) {
    // lastIndex is inclusive: 3 copies four points, and -1 gives an empty vector.
    return std::vector<double>(c.begin(), c.begin() + lastIndex + 1);
}

bool IsPlaceholder(const Spectrum &s) {
    return s.LastIndex == 1 && (*s.EnergyRaw)[0] == 1000 && (*s.EnergyRaw)[1] == 2000 &&
           (*s.InitialMu)[0] == 0 && (*s.InitialMu)[1] == 2 && s.Params.EMin == 1000 &&
           s.Params.EMax == 2000 && !s.Params.vis_preedge;
}

void ReadingTest::SetUp() {
    std::string why;
    if (!BindModules(why))
        GTEST_SKIP() << why;
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("orven-reading-") + info->test_suite_name() + "-" + info->name();
    // Parameterised test names contain slashes, which would otherwise split the directory name
    // into nested paths.
    for (char &c : name)
        if (c == '/')
            c = '_';
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetPaths(app, path("orven"));
    app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
    app.CurrentSpectrum = app.DefaultSpectrum.get();
    messages = std::make_unique<MessageLog>();
}

void ReadingTest::TearDown() {
    messages.reset();
    // A skipped SetUp leaves dir empty, yet TearDown still runs.
    if (!dir.empty())
        fs::remove_all(dir);
}

std::string ReadingTest::write(const std::string &name, std::string_view bytes) const {
    // Binary mode keeps "\r\n" and 0xFA bytes unchanged; the temporary stream closes at the end of
    // this statement, before the path is returned.
    std::ofstream(path(name), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path(name);
}

void ReadingTest::writeFormats(const std::vector<std::string> &formats) const {
    std::string text = "[Formats]\r\n";
    for (size_t i = 0; i < formats.size(); ++i)
        text += "Format" + std::to_string(i + 1) + "=" + formats[i] + "\r\n";
    write("formats.ini", text);
}

void ReadingTest::installShippedDefaults() const {
    for (const char *name : {"formats.ini", "orven.ini"})
        fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults" / name, dir / name,
                      fs::copy_options::overwrite_existing);
}

std::unique_ptr<Spectrum> ReadingTest::read(const std::string &file, int16_t type, int16_t modeTF) {
    auto s = NewSpectrumFor(app, file, type);
    // The mode must be set before ReadSpectrum runs.
    s->Params.ModeTF = modeTF;
    ReadSpectrum(ReadContextOf(app, host), *s);
    return s;
}

} // namespace reading_test
