/*
 * Gives the tests access to two shared libraries and to files on disk. The exports of dataread.so
 * become function pointers, while exprcalc.so is opened separately so that a test can compile a
 * formula itself and compare the bytes with those the module stored. Both shared handles are
 * function-local statics, opened at first use and kept until the program ends.
 */
#include "support.h"

#include "exprcalc.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dataread_test {

// An object is returned even when the module does not open. Its function pointers are then null,
// so callers check before calling through them.
std::unique_ptr<Dataread> Dataread::open(const std::string &directory) {
    auto d = std::make_unique<Dataread>();
    d->module = platform::Module::open("dataread.so", directory);
    if (!d->module) {
        ADD_FAILURE() << "cannot open dataread.so in " << directory;
        return d;
    }
    d->canReadUserFormat =
        reinterpret_cast<decltype(&_CANREADUSERFORMAT)>(d->module->entry("_CANREADUSERFORMAT"));
    d->determineType =
        reinterpret_cast<decltype(&_DETERMINETYPE)>(d->module->entry("_DETERMINETYPE"));
    d->readStrings = reinterpret_cast<decltype(&_READSTRINGS)>(d->module->entry("_READSTRINGS"));
    d->replaceColumnNames = reinterpret_cast<decltype(&_REPLACECOLNBYALETTER)>(
        d->module->entry("_REPLACECOLNBYALETTER"));
    EXPECT_TRUE(d->canReadUserFormat && d->determineType && d->readStrings && d->replaceColumnNames)
        << "dataread.so lacks an export";
    return d;
}

Dataread &Module() {
    static std::unique_ptr<Dataread> module = Dataread::open(ORVEN_BIN_DIR);
    return *module;
}

namespace {

// A failed open is kept as null and not tried again.
std::unique_ptr<platform::Module> &formulaLibrary() {
    static std::unique_ptr<platform::Module> library =
        platform::Module::open("exprcalc.so", ORVEN_BIN_DIR);
    return library;
}

// The buffer needs at least 256 bytes: a length byte and up to 255 characters. The formula is
// checked first and then converted in place, so on success the buffer holds the compiled form.
bool compile(const std::string &formula, unsigned char *buffer) {
    auto &library = formulaLibrary();
    if (!library)
        return false;
    auto check = reinterpret_cast<decltype(&_CHECKFORMULA)>(library->entry("_CHECKFORMULA"));
    auto toPostfix = reinterpret_cast<decltype(&_A2IP)>(library->entry("_A2IP"));
    if (!check || !toPostfix || formula.size() > 255)
        return false;
    buffer[0] = static_cast<unsigned char>(formula.size());
    std::memcpy(buffer + 1, formula.data(), formula.size());
    if (!check(buffer, 52))
        return false;
    toPostfix(buffer, buffer);
    return true;
}

} // namespace

std::string FormulaLibraryProblem() {
    if (!formulaLibrary())
        return "exprcalc.so is not built in " ORVEN_BIN_DIR;
    unsigned char buffer[512] = {};
    if (!compile("a+b", buffer))
        return "exprcalc.so does not accept the formula a+b yet (placeholder)";
    return {};
}

std::string Compiled(const std::string &formula) {
    unsigned char buffer[512] = {};
    EXPECT_TRUE(compile(formula, buffer)) << "exprcalc rejects " << formula;
    return FormulaBytes(buffer);
}

std::string Format(std::initializer_list<std::string_view> fields) {
    std::string text;
    bool first = true;
    for (std::string_view field : fields) {
        // A flag is used rather than a test for empty text, so that an empty first field still
        // gets its separator: "" and "a" give 0xFA followed by a.
        if (!first)
            text += '\xFA';
        text += field;
        first = false;
    }
    return text;
}

// The length comes from the first byte, so zero bytes within the formula are kept.
std::string FormulaBytes(const unsigned char *field) {
    return std::string(reinterpret_cast<const char *>(field + 1), field[0]);
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dataread-XXXXXX").string();
    // mkdtemp fills in the six X in place, so the path is copied from the pattern after the call.
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a scratch directory";
    m_path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchDirectory::write(const std::string &name, std::string_view bytes) const {
    std::string path = file(name);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
}

std::string ScratchDirectory::read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace dataread_test
