// Shared pieces of the dataread tests: the module opened by name as the program opens it, the
// state of the formula library beside it, format strings and a scratch directory per test.
#pragma once

#include "dataread.h"
#include "platform/modules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace dataread_test {

/// The exports of one loaded copy of dataread.so.
struct Dataread {
    std::unique_ptr<platform::Module> module;
    decltype(&_CANREADUSERFORMAT) canReadUserFormat = nullptr;
    decltype(&_DETERMINETYPE) determineType = nullptr;
    decltype(&_READSTRINGS) readStrings = nullptr;
    decltype(&_REPLACECOLNBYALETTER) replaceColumnNames = nullptr;

    /// dataread.so from `directory`; fails the test when it cannot be opened.
    static std::unique_ptr<Dataread> open(const std::string &directory);
};

/// The module built beside the program, opened once.
Dataread &Module();

/// Empty when exprcalc.so beside the module accepts the formula "a+b"; otherwise why not.
std::string FormulaLibraryProblem();

/// The compiled form exprcalc gives for a formula over 52 letters (length-prefixed).
std::string Compiled(const std::string &formula);

/// Formula checks need the real formula library; without it the test is skipped.
#define SKIP_WITHOUT_FORMULAS()                                                                    \
    do {                                                                                           \
        std::string problem = dataread_test::FormulaLibraryProblem();                              \
        if (!problem.empty())                                                                      \
            GTEST_SKIP() << problem;                                                               \
    } while (0)

/// A format string: the fields joined by the separator 0xFA.
std::string Format(std::initializer_list<std::string_view> fields);

/// A length-prefixed formula field as a string of its bytes.
std::string FormulaBytes(const unsigned char *field);

/// A directory of its own for one test, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    const std::string &path() const { return m_path; }
    /// The full path of `name` inside the directory.
    std::string file(const std::string &name) const { return m_path + "/" + name; }
    /// Writes `bytes` to `name` and returns its full path.
    std::string write(const std::string &name, std::string_view bytes) const;
    /// The bytes of `name`, empty when it is missing.
    std::string read(const std::string &name) const;

private:
    std::string m_path;
};

} // namespace dataread_test
