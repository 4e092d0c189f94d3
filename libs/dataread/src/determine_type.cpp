#include "determine_type.h"

#include "data_fit.h"
#include "dataread/buffered_file.h"
#include "dataread/header_lines.h"
#include "dataread/labelled_file.h"
#include "dataread/line_numbers.h"
#include "dataread/lines.h"
#include "dataread/number_stream.h"
#include "dataread/xdi_header.h"
#include "platform/profile.h"
#include "thread_cache.h"
#include "user_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dataread {
namespace {

constexpr int UserFormatCount = 50;
constexpr int MarkerSearchLines = 100;
constexpr size_t MarkerLength = 31;
constexpr const char *FeffPathsKey = "UniqueFEFFnnnn word";
constexpr const char *FeffXmuKey = "UniqueFEFF xmu.dat word";

// The settings and formats files are read for every data file examined, and a batch run
// examines thousands: a file whose bytes are those of its last reading on this thread is not
// parsed again. The reference stays valid until the next call; without a cache for the thread
// the file is parsed into `uncached`.
struct ParsedProfile {
    std::string path;
    std::string bytes;
    platform::Profile profile;
};
struct ParsedProfiles {
    std::array<ParsedProfile, 2> parsed;
    size_t older = 0;
};

const platform::Profile &ProfileOf(const char *path, platform::Profile &uncached) {
    static ThreadCache<ParsedProfiles> cache;
    static const platform::Profile unreadable;
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return unreadable;
    ParsedProfiles *kept = cache.get();
    if (!kept) {
        uncached = platform::Profile::parse(bytes);
        return uncached;
    }
    for (ParsedProfile &p : kept->parsed)
        if (p.path == path) {
            if (p.bytes != bytes) {
                p.profile = platform::Profile::parse(bytes);
                p.bytes = std::move(bytes);
            }
            return p.profile;
        }
    ParsedProfile &p = kept->parsed[kept->older];
    kept->older = 1 - kept->older;
    p.path = path;
    p.profile = platform::Profile::parse(bytes);
    p.bytes = std::move(bytes);
    return p.profile;
}

// One recognition: the file, the query, and what has been found so far.
class Recognition {
public:
    Recognition(const TypeQuery &query, int16_t &type, UserFormat &record)
        : m_query(query), m_type(type), m_record(record), m_file(query.fileName) {}

    bool run();

private:
    bool allowed(int code) const {
        return m_query.allowed && code >= 0 && code < 256 &&
               (m_query.allowed[code / 8] >> (code % 8) & 1) != 0;
    }
    /// Assigns the type; true when it is in the allowed set, so the recognition is finished.
    bool found(int16_t code) {
        m_type = code;
        return allowed(code);
    }
    bool isProject();
    bool isXdi();
    bool isUserFormat();
    bool isCalculated();
    bool secondLineIsNumeric();
    long firstNumericLine();
    bool isLabelled(long positionalLine);
    bool isThreeColumns();
    void checkTwoColumns();
    bool firstColumnIncreases();

    const TypeQuery &m_query;
    int16_t &m_type;
    UserFormat &m_record;
    BufferedFile m_file;
    bool m_twoColumns = false;
    /// The line the numeric tests start at: the second, or the first after a longer header.
    int m_dataLine = 2;
    /// Labels name the columns as their places do: the places need no other proof.
    bool m_labelsAgree = false;
};

bool Recognition::run() {
    m_record.SeparateColumns = 0;
    m_type = TypeUnknown;
    if (!m_file.isOpen())
        return false;
    if (isProject() || isXdi() || isUserFormat() || isCalculated())
        return false;
    if (secondLineIsNumeric()) {
        if (!isThreeColumns())
            checkTwoColumns();
        // A file whose numbers make no known layout may still name its columns.
        if (m_type == TypeUnknown && !m_twoColumns)
            isLabelled(0);
        return m_twoColumns;
    }
    // Data after several header lines: the columns by their labels, or else by their numbers
    // as in a file whose one title line is the last of the header.
    const long dataLine = firstNumericLine();
    if (isLabelled(dataLine) || dataLine < 3 || dataLine > INT32_MAX)
        return false;
    m_dataLine = static_cast<int>(dataLine);
    if (!isThreeColumns()) {
        checkTwoColumns();
    } else if (m_type == TypeEnergyCurrents && !m_labelsAgree) {
        // Only a guess by position: columns that cannot be currents make no E,i0,i1 file.
        KeptLines lines(m_file);
        if (!ColumnsHoldCurrents(lines, dataLine - 1))
            m_type = TypeUnknown;
    }
    return m_twoColumns;
}

bool Recognition::isProject() {
    m_file.rewind();
    LineReader lines(m_file);
    std::string_view line;
    if (!lines.next(line))
        return false;
    if (line.find("[Files]") == std::string_view::npos &&
        line.find("[Spectra]") == std::string_view::npos)
        return false;
    if (!lines.next(line) || line.find("Count=") == std::string_view::npos)
        return false;
    return found(TypeProject);
}

bool Recognition::isXdi() {
    if (!allowed(TypeXdi))
        return false;
    m_file.rewind();
    LineReader lines(m_file);
    std::string line;
    if (!lines.nextWhole(line) || !IsXdiFirstLine(line))
        return false;
    XdiHeaderReader header;
    bool data = false;
    do
        data = !header.line(line);
    while (!data && lines.nextWhole(line));
    const ColumnMap map = MapColumns(XdiColumnNames(header.header()));
    if (!data || !MapIsCertain(map))
        return false;
    // The columns of both modes are on the data lines.
    const int columns = static_cast<int>(NumbersOnLine(line));
    for (bool fluorescence : {false, true})
        if (columns <= HighestColumn(map, PlanMu(map, fluorescence)))
            return false;
    return found(TypeXdi);
}

bool Recognition::isUserFormat() {
    if (!m_query.formatsPath)
        return false;
    platform::Profile uncached;
    const platform::Profile &formats = ProfileOf(m_query.formatsPath, uncached);
    KeptLines lines(m_file);
    for (int n = 1; n <= UserFormatCount; ++n) {
        std::string format = formats.text("Formats", "Format" + std::to_string(n), "none");
        if (format == "none")
            return false;
        if (!ParseUserFormat(format.c_str(), m_record))
            continue;
        long headerLines = CountHeaderLines(lines, m_record);
        // A format whose header words a file holds is taken only when the file's data fit it
        // too; otherwise the next format is tried. One that fits but that the caller does not
        // want ends the search for formats.
        if (headerLines > 0 && HeaderHoldsUniqueWords(lines, m_record, headerLines) &&
            DataFitFormat(lines, headerLines, m_record))
            return found(static_cast<int16_t>(TypeFirstUserFormat - 1 + n));
    }
    return false;
}

bool Recognition::isCalculated() {
    std::string paths = "real[2*phc]";
    std::string xmu = "mu0, chi @#";
    if (m_query.settingsPath) {
        // Both keys are always present afterwards; values already there stay as they are.
        platform::Profile uncached;
        const platform::Profile &settings = ProfileOf(m_query.settingsPath, uncached);
        const std::optional<std::string> keptPaths = settings.value("FEFF", FeffPathsKey);
        const std::optional<std::string> keptXmu = settings.value("FEFF", FeffXmuKey);
        paths = keptPaths.value_or(paths);
        xmu = keptXmu.value_or(xmu);
        if (!keptPaths || !keptXmu) {
            platform::Profile completed = settings;
            completed.set("FEFF", FeffPathsKey, paths);
            completed.set("FEFF", FeffXmuKey, xmu);
            completed.save(m_query.settingsPath);
        }
    }
    paths.resize(std::min(paths.size(), MarkerLength));
    xmu.resize(std::min(xmu.size(), MarkerLength));

    m_file.rewind();
    LineReader lines(m_file);
    std::string_view line;
    for (int number = 1; number <= MarkerSearchLines && lines.next(line); ++number) {
        if (Contains(line, paths))
            return found(TypeFeffPaths);
        if (Contains(line, xmu))
            return found(TypeFeffXmu);
    }
    return false;
}

bool Recognition::secondLineIsNumeric() {
    m_file.rewind();
    LineReader lines(m_file);
    std::string_view line;
    if (!lines.next(line) || !lines.next(line) || line.size() < 2)
        return false;
    return line.find_first_not_of("\t +-.0123456789Ee") == std::string_view::npos;
}

long Recognition::firstNumericLine() {
    m_file.rewind();
    LineReader lines(m_file);
    std::string line;
    // Counted in whole lines, as the number stream counts them.
    for (long number = 1; lines.nextWhole(line); ++number)
        if (line.size() >= 2 && line.find_first_of("0123456789") != std::string::npos &&
            line.find_first_not_of("\t +-.0123456789Ee") == std::string::npos)
            return number;
    return 0;
}

bool Recognition::isLabelled(long positionalLine) {
    if (!allowed(TypeLabelled))
        return false;
    m_file.rewind();
    LineReader lines(m_file);
    BlockFinder finder;
    std::string line;
    while (lines.nextWhole(line))
        finder.line(line);
    const std::vector<DataBlock> blocks = finder.finish();
    const DataBlock *first = nullptr;
    for (const DataBlock &b : blocks)
        if (!first && b.certain())
            first = &b;
    if (!first)
        return false;
    // Labels that say what the numbers of an E,mu or E,i0,i1 file say leave the file to that
    // type, which reads it the same way.
    if (blocks.size() == 1 && first->firstDataLine == positionalLine) {
        const ColumnMap &m = first->map;
        const bool energyFirst = m.energy == 0 && !m.energyIsAngle;
        m_labelsAgree =
            energyFirst && ((first->columns == 2 &&
                             (m.mu == 1 || m.muTransmission == 1 || m.muFluorescence == 1)) ||
                            (first->columns == 3 && m.i0 == 1 &&
                             (m.transmission == 2 || m.fluorescence == std::vector<int>{2})));
        if (m_labelsAgree)
            return false;
    }
    return found(TypeLabelled);
}

bool Recognition::firstColumnIncreases() {
    NumberStream numbers(m_file);
    numbers.startAtLine(m_dataLine);
    float row[3];
    bool first = true;
    float previous = 0;
    for (;;) {
        switch (numbers.read(row, 3)) {
        case NumberRead::End:
            return true;
        case NumberRead::Error:
            return false;
        case NumberRead::Number:
            break;
        }
        if (!first && !(row[0] > previous))
            return false;
        first = false;
        previous = row[0];
        numbers.skipLine();
    }
}

bool Recognition::isThreeColumns() {
    NumberStream numbers(m_file);
    float second[4];
    float third[3];
    numbers.startAtLine(m_dataLine);
    if (numbers.read(second, 4) != NumberRead::Number)
        return false;
    numbers.startAtLine(m_dataLine + 1);
    if (numbers.read(third, 3) != NumberRead::Number)
        return false;
    // Line 2 held exactly three numbers when its "fourth" is the first of line 3.
    if (third[0] != second[3])
        return false;
    bool kValues = second[0] < 100 && firstColumnIncreases();
    return found(kValues ? TypeKAmpPhase : TypeEnergyCurrents);
}

void Recognition::checkTwoColumns() {
    NumberStream numbers(m_file);
    float second[3];
    float third[2];
    numbers.startAtLine(m_dataLine);
    if (numbers.read(second, 3) != NumberRead::Number)
        return;
    numbers.startAtLine(m_dataLine + 1);
    if (numbers.read(third, 2) != NumberRead::Number || third[0] != second[2])
        return;
    m_twoColumns = true;
    int xColumn = m_query.columnOrder == 0 ? 0 : 1;
    double x1 = second[xColumn];
    double x2 = third[xColumn];
    bool energies = m_query.stepRule == 1 ? x2 - x1 > 0.15 : x1 > 5.0 && x2 - x1 > 0.005;
    m_type = energies ? TypeEnergyMu : TypeKChi;

    // The lines are compared in pairs: 2 with 3, 4 with 5, ...
    numbers.startAtLine(m_dataLine);
    float a[2];
    float b[2];
    for (;;) {
        NumberRead result = numbers.read(a, 2);
        if (result == NumberRead::Number) {
            numbers.skipLine();
            result = numbers.read(b, 2);
        }
        if (result == NumberRead::End)
            return;
        if (result == NumberRead::Error) {
            m_type = TypeUnknown;
            m_twoColumns = false;
            return;
        }
        numbers.skipLine();
        if (a[xColumn] > b[xColumn]) {
            m_type = TypeUnknown;
            return;
        }
    }
}

} // namespace

bool DetermineType(const TypeQuery &query, int16_t &type, UserFormat &record) {
    bool twoColumns = Recognition(query, type, record).run();
    // The record describes the reported file only when the type is one of its formats.
    if (type < TypeFirstUserFormat || type > TypeLastUserFormat)
        record.SeparateColumns = 0;
    return twoColumns;
}

} // namespace dataread
