/*
 * Wraps the dialogs so that a confirmed choice is announced through m_removing before it is
 * returned to the caller. A cancelled dialog announces nothing.
 */
#include "removalnotice.h"

#include "mainpresenter.h"

#include <algorithm>

namespace orven::mainwindow {

std::optional<ChosenFile> RemovalNotice::replaceSpectrum(const std::string &start, int16_t type,
                                                         int16_t modeTF) {
    std::optional<ChosenFile> chosen = m_dialogs.replaceSpectrum(start, type, modeTF);
    // The spectrum keeps its place but not what it was.
    if (chosen)
        m_removing(&m_p.current());
    return chosen;
}

std::optional<RemoveChoice> RemovalNotice::chooseRemoval(int count) {
    std::optional<RemoveChoice> choice = m_dialogs.chooseRemoval(count);
    if (!choice)
        return choice;
    SpectrumList &spectra = m_p.app().Spectra;
    // Numbers count from 1 with both ends included; All keeps these defaults.
    int first = 1, last = spectra.count();
    switch (choice->kind) {
    case RemoveChoice::Current:
        first = last = m_p.currentNumber();
        break;
    case RemoveChoice::All:
        break;
    case RemoveChoice::Range:
        first = choice->first;
        last = choice->second;
        break;
    }
    // The range is cut to the list: 3 to 9 among 5 spectra announces 3, 4 and 5, at indexes 2 to
    // 4. An empty list announces none. The returned choice keeps its own numbers.
    for (int number = std::max(first, 1); number <= std::min(last, spectra.count()); ++number)
        m_removing(&spectra.at(number - 1));
    return choice;
}

} // namespace orven::mainwindow
