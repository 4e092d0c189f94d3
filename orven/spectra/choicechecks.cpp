/*
 * Reads a file line by line and reports whether its layout suits the type it is to be loaded as,
 * keeping none of its numbers. CheckColumns opens the file and passes the open line source to the
 * check for the type, which drops the title line and has ReadLineNumbers classify the lines that
 * follow. The lines can be taken only once and in order, so each check uses up what it reads.
 * HasProjectFirstLine uses the same line source but needs only the first line.
 */
#include "spectra/choicechecks.h"

#include "spectra/datalines.h"

#include "dataread/buffered_file.h"
#include "dataread/lines.h"

#include <cstdio>

namespace orven {
namespace {

constexpr double LowestColumnEnergy = 100;
constexpr double HighestColumnEnergy = 170000;
constexpr size_t ProjectLineLength = 255;

// The lines of a file, each whole however long it is.
class WholeLines {
public:
    explicit WholeLines(const std::string &path) : m_file(path.c_str()), m_lines(m_file) {}
    bool isOpen() const { return m_file.isOpen(); }

    bool next(std::string &line) {
        std::string_view piece;
        if (!m_lines.next(piece))
            return false;
        // Copied before the next read, since a piece is only a view. If the file ends inside a cut
        // line, what was joined so far still counts as a line.
        line.assign(piece);
        while (m_lines.cut() && m_lines.next(piece))
            line.append(piece);
        return true;
    }

private:
    // Must stay declared before m_lines, which is constructed on it.
    dataread::BufferedFile m_file;
    dataread::LineReader m_lines;
};

// The reader takes any number of comment lines before the data (lines that are not numbers),
// so the check skips them too. Rows count the lines after the first.
bool isComment(const LineNumbers &numbers) {
    return numbers.kind != LineNumbers::Numbers && numbers.kind != LineNumbers::Blank;
}

// The first line that is no comment decides, and a blank one fails. After the title, "Energy mu"
// and then "7100 0.52" passes.
ColumnCheck checkTwoColumns(WholeLines &lines) {
    std::string line;
    LineNumbers numbers;
    if (!lines.next(line))
        return {ColumnCheck::WrongFormat, 1};
    while (lines.next(line)) {
        ReadLineNumbers(line, 2, numbers);
        if (!isComment(numbers))
            return numbers.kind == LineNumbers::Numbers && numbers.values.size() >= 2
                       ? ColumnCheck{}
                       : ColumnCheck{ColumnCheck::WrongFormat, 1};
    }
    return {ColumnCheck::WrongFormat, 1};
}

ColumnCheck checkThreeColumns(WholeLines &lines) {
    std::string line;
    LineNumbers numbers;
    if (!lines.next(line))
        return {};
    double previous = 0;
    int dataLines = 0;
    // Comment lines are skipped only until the first data row; later they are a wrong format.
    // Skipped lines still advance `row`, so it stays the line's place in the file.
    for (int row = 1; lines.next(line); ++row) {
        ReadLineNumbers(line, 3, numbers);
        if (numbers.kind == LineNumbers::Blank || (dataLines == 0 && isComment(numbers)))
            continue;
        if (numbers.kind != LineNumbers::Numbers || numbers.values.size() < 3)
            return {ColumnCheck::WrongFormat, row};
        double energy = numbers.values[0];
        // The first data row only sets `previous`. Energies 7000, 7001, 7000.5 on rows 1 to 3 give
        // NotAscending with row 3; equal energies pass.
        if (++dataLines > 1) {
            if (energy < LowestColumnEnergy || energy > HighestColumnEnergy)
                return {ColumnCheck::OutOfRange, row};
            if (energy < previous)
                return {ColumnCheck::NotAscending, row};
        }
        previous = energy;
    }
    return {};
}

} // namespace

ColumnCheck CheckColumns(const std::string &path, int16_t type) {
    if (type != 102 && type != 107)
        return {};
    WholeLines lines(path);
    if (!lines.isOpen())
        return {ColumnCheck::WrongFormat, 0};
    return type == 102 ? checkTwoColumns(lines) : checkThreeColumns(lines);
}

std::string NotAscendingQuestion(int row) {
    char number[16];
    std::snprintf(number, sizeof number, "%3d", row);
    return std::string("Wrong column-sequence or not ascending in row ") + number + ". Fix it now?";
}

bool HasProjectFirstLine(const std::string &path) {
    WholeLines lines(path);
    std::string line;
    return lines.isOpen() && lines.next(line) && line.substr(0, ProjectLineLength) == "[Spectra]";
}

} // namespace orven
