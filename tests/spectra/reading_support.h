// Shared pieces of the reading tests: the modules bound as the program binds them, a scratch
// directory with the program's settings and formats files, recorded message boxes, and
// spectra read through the core reader.
#pragma once

#include "shell/startup.h"
#include "spectra/dropfiles.h"
#include "spectra/reader.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reading_test {

/// Binds splines, linalg, exprcalc and dataread from the build's module directory once for the
/// whole program; false (with the reason in `why`) when they cannot be bound.
bool BindModules(std::string &why);

/// Every message box shown while it lives; each is answered from `answers`, then with OK.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    std::vector<std::string> texts() const;
    std::vector<platform::MessageRequest> boxes;
    std::deque<platform::Answer> answers;

private:
    platform::MessageResponder m_previous;
};

/// A format string: the fields joined by the separator byte 0xFA.
std::string Format(std::initializer_list<std::string_view> fields);

/// A format in the usual layout: header kind and text, unique words, energy (unit "3" for keV),
/// i0 and i1 formulas and an optional reference formula.
std::string SimpleFormat(std::string_view name, std::string_view kind, std::string_view header,
                         std::string_view words, std::string_view energy, std::string_view i0,
                         std::string_view i1, std::string_view unit = "0",
                         std::string_view reference = "");

/// The energies of points 0 … LastIndex of a curve.
std::vector<double> Points(const orven::Curve &c, int lastIndex);

/// True when `s` holds the placeholder of a failed reading.
bool IsPlaceholder(const orven::Spectrum &s);

class ReadingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string &name) const { return (dir / name).string(); }
    /// Writes a file into the scratch directory and returns its path.
    std::string write(const std::string &name, std::string_view bytes) const;
    /// formats.ini with the formats Format1, Format2, … in this order.
    void writeFormats(const std::vector<std::string> &formats) const;
    /// The shipped default files beside the program, as the installation puts them there.
    void installShippedDefaults() const;

    /// A spectrum of `type` for `file`, read by the core reader.
    std::unique_ptr<orven::Spectrum> read(const std::string &file, int16_t type,
                                          int16_t modeTF = 1);

    std::filesystem::path dir;
    orven::AppState app;
    orven::FixedAnswerHost host{orven::WrongDataAnswer::SkipSpectrum};
    std::unique_ptr<MessageLog> messages;
};

} // namespace reading_test
