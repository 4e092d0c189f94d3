// The principal-component state the program keeps between runs of the analysis: the switch
// and the text naming the spectra that form the space (both kept in a project), and the set of
// components the user keeps.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace orven {

/// What a project keeps of the principal components.
struct PCASettings {
    int16_t isPCA = 0;                ///< the check box "principal component analysis …"; > 0 on
    std::string PCASetString = "all"; ///< "spectra to form the space", at most 255 characters

    bool on() const { return isPCA > 0; }
    bool operator==(const PCASettings &) const = default;
};

/// Component numbers 1 … 255 the reconstruction and target transformation use. All are kept at
/// start; a change by the user never leaves the set empty.
class KeptComponents {
public:
    static constexpr int MaxComponent = 255;
    /// The components menu gives component k the identifier MenuBase + k.
    static constexpr int MenuBase = 1100;

    KeptComponents() {
        m_set.set();
        m_set.reset(0);
    }
    bool contains(int k) const { return k >= 1 && k <= MaxComponent && m_set.test(k); }
    /// Keeps or drops component k (1 … 255; others are ignored); emptying the set keeps
    /// component 1 again.
    void toggle(int k) {
        if (k < 1 || k > MaxComponent)
            return;
        m_set.flip(static_cast<size_t>(k));
        if (m_set.none())
            m_set.set(1);
    }
    bool operator==(const KeptComponents &) const = default;

private:
    std::bitset<MaxComponent + 1> m_set;
};

} // namespace orven
