/*
 * Divides a file into blocks of data, one for each "#S" scan line, or a single block where there
 * are none. The caller passes the lines to line() in file order, which notes each block's label
 * line, first numeric line and column count; finish() then closes the last block and turns the
 * labels into a column map.
 */
#include "dataread/labelled_file.h"

#include "dataread/line_numbers.h"

namespace dataread {
namespace {

bool separates(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

bool isBlankLine(std::string_view line) {
    for (char c : line)
        if (!separates(c))
            return false;
    return true;
}

// "#S" followed by a blank and the scan's number.
bool scanLine(std::string_view line, long &scan) {
    if (line.size() < 4 || line[0] != '#' || line[1] != 'S' || (line[2] != ' ' && line[2] != '\t'))
        return false;
    size_t i = 2;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    size_t start = i;
    long number = 0;
    // The bound stops the reading at nine significant digits, so the number stays below
    // 1000000000.
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && number < 100000000)
        number = number * 10 + (line[i++] - '0');
    if (i == start)
        return false;
    scan = number;
    return true;
}

bool labelsLine(std::string_view line) {
    return line.size() >= 2 && line[0] == '#' && line[1] == 'L' &&
           (line.size() == 2 || line[2] == ' ' || line[2] == '\t');
}

} // namespace

void BlockFinder::line(std::string_view line) {
    ++m_number;
    long scan = 0;
    // endLine is exclusive: a scan line at 20 gives the block before it the end 20. A leading
    // block that already has data is kept rather than taken as file header.
    if (scanLine(line, scan)) {
        // A header before the first scan belongs to the file, not to a block.
        if (!m_scans && !m_blocks.empty() && m_blocks.back().firstDataLine == 0) {
            m_fileHeader = m_number - 1;
            m_blocks.pop_back();
        }
        if (!m_blocks.empty())
            m_blocks.back().endLine = m_number;
        m_scans = true;
        DataBlock block;
        block.scan = scan;
        block.firstLine = m_number;
        m_blocks.push_back(std::move(block));
        m_lastLineIsLabel = false;
        return;
    }
    if (m_blocks.empty())
        m_blocks.emplace_back();
    DataBlock &block = m_blocks.back();
    if (block.firstDataLine > 0)
        return;
    if (size_t numbers = NumbersOnLine(line)) {
        block.firstDataLine = m_number;
        block.columns = numbers;
    } else if (labelsLine(line)) {
        block.labelLine = std::string(line);
        // Stays set until the next scan line, so comments after "#L" cannot replace the labels,
        // though another "#L" line can. Without "#L", the last non-blank text line before the data
        // serves.
        m_lastLineIsLabel = true;
    } else if (!isBlankLine(line) && !m_lastLineIsLabel) {
        block.labelLine = std::string(line);
    }
}

std::vector<DataBlock> BlockFinder::finish() {
    if (!m_blocks.empty())
        m_blocks.back().endLine = m_number + 1;
    for (DataBlock &block : m_blocks) {
        // Blocks without data get no labels, and labels that do not fit the columns give no map.
        if (block.firstDataLine == 0)
            continue;
        block.labels = SplitLabelLine(block.labelLine, block.columns);
        if (!block.labels.fitsColumns)
            continue;
        std::vector<ColumnName> names;
        for (const std::string &label : block.labels.labels)
            names.push_back(NameOfLabel(label));
        block.map = MapColumns(names);
    }
    return std::move(m_blocks);
}

} // namespace dataread
