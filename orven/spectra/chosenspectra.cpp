/*
 * Turns the chosen paths into unread spectra at the end of the application's list, taking the
 * column letters from the current format when the type is a user format with separate columns.
 */
#include "spectra/chosenspectra.h"

#include "spectra/datalines.h"
#include "spectra/dropfiles.h"
#include "spectra/reader.h"

namespace orven {
namespace {

const UserFormat &currentFormat(const AppState &app) {
    // The record lives in the application's buffer of exactly its size.
    return *reinterpret_cast<const UserFormat *>(app.CurrentFormat.data());
}

} // namespace

int AppendChosenSpectra(AppState &app, const std::vector<std::string> &paths, int16_t type) {
    const UserFormat &format = currentFormat(app);
    const bool separate =
        type >= FirstUserFormatType && type <= LastUserFormatType && format.SeparateColumns;
    const ColumnRange columns = separate ? SeparateColumnRange(format) : ColumnRange{};
    int appended = 0;
    for (const std::string &path : paths) {
        if (!separate) {
            app.Spectra.append(NewSpectrumFor(app, path, type));
            ++appended;
            continue;
        }
        // A first column that is no letter gives 0 and appends nothing for the file. A range 'B'
        // to 'D' runs n from 2 to 4 and appends three spectra.
        for (int n = ColumnNumber(columns.first); n != 0 && n <= ColumnNumber(columns.last); ++n) {
            auto s = NewSpectrumFor(app, path, type);
            s->SeparateColumn = ColumnLetter(n);
            // Set before the append, because `s` is moved away there.
            if (app.DefaultSpectrum)
                s->Params.ModeTF = app.DefaultSpectrum->Params.ModeTF;
            app.Spectra.append(std::move(s));
            ++appended;
        }
    }
    return appended;
}

} // namespace orven
