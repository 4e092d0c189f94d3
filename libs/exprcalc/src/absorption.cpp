// The absorption tables: five files of (E, f) records beside the module. An element's block
// is read from its file on the first lookup and kept until the module is unloaded.
#include "absorption.h"

#include "platform/messages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace exprcalc {
namespace {

static_assert(std::endian::native == std::endian::little, "the table files are little-endian");

constexpr int TableCount = 5;
constexpr int ElementCount = 92;
const char *const TableStems[TableCount] = {"Henke", "BrCo", "Chantler", "XCOM", "McMaster"};

// A file is a sequence of these; a header record (−1, Z) starts an element's block.
struct Record {
    float energy;
    float value;
};
static_assert(sizeof(Record) == 8);
constexpr float HeaderEnergy = -1.0f;

// Reading stops after this many records of a block, and the last record read (the one that
// ended the block) is never a data point: at most 5998 data records are used.
constexpr int MaxRecordsRead = 5999;
constexpr int BlockCapacity = 6000;

struct ElementBlock {
    int count = 0;
    float emin = 0.0f;
    float emax = 0.0f;
    std::array<Record, BlockCapacity> records; // data records 0 … count − 1
};

// f2 (electrons/atom) · 4.208e7 / E (eV) is the mole absorption coefficient in cm²/mol.
constexpr long double MoleCoefficientPerF2 = 4.208e7L;
constexpr long double SingularDeterminant = 1e-10L;

class Tables {
public:
    Tables() { open(ModuleDirectory()); }
    ~Tables() { release(); }

    void open(const std::string &directory) {
        release();
        m_directory = directory;
        // Each file is looked for only while the ones before it were found.
        m_available = true;
        for (int table = 1; table <= TableCount && m_available; ++table)
            m_available = fileExists(path(table));
    }
    void release() {
        for (auto &block : m_cache)
            block.reset();
    }
    bool available() const { return m_available; }
    std::string path(int table) const { return m_directory + TableStems[table - 1] + ".Ef2"; }
    std::unique_ptr<ElementBlock> &block(int table, int z) {
        return m_cache[(table - 1) * ElementCount + (z - 1)];
    }
    /// Guards the blocks.
    std::mutex &mutex() { return m_mutex; }

    static bool fileExists(const std::string &path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

private:
    std::string m_directory;
    bool m_available = false;
    std::array<std::unique_ptr<ElementBlock>, TableCount * ElementCount> m_cache;
    std::mutex m_mutex;
};

Tables &tables() {
    static Tables instance;
    return instance;
}
// Loading the module looks for the tables; unloading it destroys them with every block.
[[maybe_unused]] const Tables &g_tablesAtLoad = tables();

void ShowError(const std::string &text) {
    platform::MessageBox(nullptr, text, "Error", platform::Icon::Exclamation);
}

// Energies in the range message are printed without decimals.
std::string WholeNumber(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
}

bool ReadRecord(std::FILE *file, Record &record) {
    return std::fread(&record, sizeof record, 1, file) == 1;
}

// The block of element `z` from the table file at `path`, or null with the text of its message
// in `error`.
std::unique_ptr<ElementBlock> ReadElement(const std::string &path, int z, std::string &error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(
        Tables::fileExists(path) ? std::fopen(path.c_str(), "rb") : nullptr, std::fclose);
    if (!file) {
        error = "Cannot find file '" + path + "'";
        return nullptr;
    }
    Record record;
    bool found = false;
    while (!found && ReadRecord(file.get(), record))
        found = record.energy == HeaderEnergy && record.value == static_cast<float>(z);
    if (found) {
        auto block = std::make_unique<ElementBlock>();
        int read = 0;
        while (read < MaxRecordsRead && ReadRecord(file.get(), block->records[read]))
            if (block->records[read++].energy == HeaderEnergy)
                break;
        // The record that ended the reading (the next header, the file's closing record or
        // the one at the limit) is dropped.
        block->count = read - 1;
        if (block->count > 0) {
            block->emin = block->records[0].energy;
            block->emax = block->records[block->count - 1].energy;
            return block;
        }
    }
    // A header with no data record after it holds no data either.
    error = "Cannot find data for element Z=" + std::to_string(z) + " in this data file";
    return nullptr;
}

struct Line {
    long double slope;
    long double intercept;
};

// The least-squares line through records first … last. Slope and intercept stay in extended
// precision: near an edge the two records lie a fraction of an eV apart, the intercept is
// large against the values, and rounding it to a 32-bit float would move the result by
// parts in a thousand.
Line LineFit(const Record *records, int first, int last) {
    long double n = last - first + 1;
    long double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = first; i <= last; ++i) {
        long double x = records[i].energy;
        long double y = records[i].value;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    long double d = n * sxx - sx * sx;
    if (std::fabs(d) <= SingularDeterminant)
        return {0.0L, records[first].value};
    return {(n * sxy - sx * sy) / d, (sxx * sy - sx * sxy) / d};
}

} // namespace

std::string ModuleDirectory() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&ModuleDirectory), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    return path.substr(0, path.rfind('/') + 1);
}

void OpenTables(const std::string &directory) {
    tables().open(directory);
}

void ReleaseTables() {
    tables().release();
}

bool TablesAvailable() {
    return tables().available();
}

float LookupMu(int16_t table, int16_t z, float energy) {
    if (table < 1 || table > TableCount || z < 1 || z > ElementCount)
        return -1.0f;
    // Formulas are evaluated on several threads at once (the batch tool's files): the blocks
    // are read, used and dropped under a lock, and the messages shown after it.
    std::string error;
    float mu = -1.0f;
    {
        const std::lock_guard<std::mutex> lock(tables().mutex());
        std::unique_ptr<ElementBlock> &slot = tables().block(table, z);
        if (!slot)
            slot = ReadElement(tables().path(table), z, error);
        if (slot) {
            const ElementBlock &block = *slot;
            // Written so that an energy that is not a number is outside the range too.
            if (!(energy >= block.emin && energy <= block.emax)) {
                error = "For this data table the energy must be within the range " +
                        WholeNumber(block.emin) + "-" + WholeNumber(block.emax) + " eV";
                slot.reset(); // the next lookup reads the file again
            } else {
                // s: the first record from the second on whose energy exceeds E, or the last
                // record.
                int s = 1;
                while (s < block.count - 1 && block.records[s].energy <= energy)
                    ++s;
                // An element with a single record has its value at its single energy.
                Line line = LineFit(block.records.data(), s - 1, std::min(s, block.count - 1));
                mu = static_cast<float>((line.slope * energy + line.intercept) *
                                        MoleCoefficientPerF2 / energy);
            }
        }
    }
    if (!error.empty())
        ShowError(error);
    return mu;
}

} // namespace exprcalc
