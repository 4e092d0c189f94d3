/*
 * Keeps a working copy of the user formats in memory and writes it to the profile only on
 * acceptance. The constructor fills the positions; choosing, adding and accepting first collect
 * the caller's fields into the shown position, because edits live outside this class until then.
 * Moving swaps the stored strings without collecting, so the caller's fields still belong to the
 * shown format afterwards.
 */
#include "spectra/formatseditor.h"

#include <utility>

namespace orven {

std::string FormatKey(int position) {
    return "Format" + std::to_string(position);
}

FormatsEditor::FormatsEditor(const platform::Profile &formats, int type) {
    // Positions behind the first empty one are read as well: they are not listed, but accept goes
    // over them too.
    for (int i = 0; i < UserFormatPositions; ++i)
        m_positions[i] =
            formats.text(FormatsSection, FormatKey(i + 1), NoFormat).substr(0, MaxFormatLength);
    while (m_count < UserFormatPositions && m_positions[m_count] != NoFormat)
        ++m_count;
    if (m_count == 0) {
        m_positions[0] = ComposeFormat(ExampleFormat());
        m_count = 1;
    }
    // Type 113 asks for index 2: with five listed formats that one is shown, with two the last,
    // index 1. At least one format is listed by now, so the index is valid.
    int wanted = type - FirstUserFormatType;
    m_shown = wanted >= 0 && wanted < m_count ? wanted : m_count - 1;
}

FormatsOutcome FormatsEditor::collect(const FormatFields &fields) {
    CollectedFormat collected = CollectFormat(fields);
    m_positions[m_shown] = collected.format ? *collected.format : std::string(NoFormat);
    return {collected.format.has_value(), std::move(collected.messages)};
}

FormatsOutcome FormatsEditor::collectOrRefuse(const FormatFields &fields) {
    FormatsOutcome outcome = collect(fields);
    if (!outcome.ok)
        outcome.messages.push_back({"Cannot save format  '" + fields.name + " '", "Error"});
    return outcome;
}

FormatsOutcome FormatsEditor::addNew(const FormatFields &fields) {
    FormatsOutcome outcome = collectOrRefuse(fields);
    if (!outcome.ok)
        return outcome;
    if (m_count == UserFormatPositions) {
        outcome.ok = false;
        outcome.messages.push_back(
            {"There is no room for another format: formats.ini holds 50", "Error"});
        return outcome;
    }
    m_positions[m_count] = ComposeFormat(NewFormatTemplate());
    m_shown = m_count++;
    return outcome;
}

FormatsOutcome FormatsEditor::choose(int position, const FormatFields &fields) {
    // Returns before collecting, so the shown format stays untouched and the failure carries no
    // message.
    if (position < 0 || position >= m_count)
        return {};
    FormatsOutcome outcome = collectOrRefuse(fields);
    if (outcome.ok)
        m_shown = position;
    return outcome;
}

void FormatsEditor::swapShownWith(int other) {
    std::swap(m_positions[m_shown], m_positions[other]);
    m_shown = other;
}

void FormatsEditor::moveUp() {
    if (canMoveUp())
        swapShownWith(m_shown - 1);
}

void FormatsEditor::moveDown() {
    if (canMoveDown())
        swapShownWith(m_shown + 1);
}

FormatsOutcome FormatsEditor::accept(const FormatFields &fields, platform::Profile &formats) {
    FormatsOutcome outcome = collect(fields);
    if (!outcome.ok)
        return outcome;
    // A format string begins with its name, so the template test works on the whole string.
    for (int i = 0; i < UserFormatPositions; ++i)
        if (m_positions[i] != NoFormat && !IsTemplateName(m_positions[i]))
            formats.set(FormatsSection, FormatKey(i + 1), m_positions[i]);
    return outcome;
}

} // namespace orven
