// Files whose columns are named by a label line: the last header line before the data names
// them. A SPEC file holds several scans, each begun by a line "#S <number> …", with the labels in
// its "#L" line; every other file is one block of data.
#pragma once

#include "dataread/column_labels.h"

#include <string>
#include <string_view>
#include <vector>

namespace dataread {

/// One block of data: a scan, or the whole file.
struct DataBlock {
    long scan = 0;          ///< the number after "#S"; 0 for a file without scans
    long firstLine = 1;     ///< 1-based: its "#S" line, or the file's first line
    long firstDataLine = 0; ///< 1-based; 0 when the block has no data
    long endLine = 0;       ///< 1-based: the line after its last
    std::string labelLine;  ///< its "#L" line, else its last header line that is not blank
    size_t columns = 0;     ///< the numbers on its first data line
    LabelLine labels;
    ColumnMap map;
    bool certain() const { return firstDataLine > 0 && labels.fitsColumns && MapIsCertain(map); }
};

/// Finds the blocks of a file from the lines given to it in order from the first.
class BlockFinder {
public:
    void line(std::string_view line);
    /// The blocks found, their labels read. The lines of a file's header before its first
    /// scan belong to no block.
    std::vector<DataBlock> finish();
    /// Lines before the first scan of a SPEC file (its "#F", "#E", "#O" lines); 0 otherwise.
    long fileHeaderLines() const { return m_fileHeader; }

private:
    std::vector<DataBlock> m_blocks;
    long m_number = 0;
    long m_fileHeader = 0;
    bool m_scans = false;
    bool m_lastLineIsLabel = false; ///< the block's "#L" line was seen
};

} // namespace dataread
