// The toggle buttons "-5" … "2" of the powers of the pre-edge background polynomial
// (identifiers 485 … 492).
#pragma once

#include "facebutton.h"

#include <array>

namespace orven::graph {

/// Power k (−5 … 2) of the polynomial is on when flag k + 5 of the spectrum's Background flags
/// is set: the button is then sunken with red text, otherwise raised with window text (grey text
/// when disabled either way). A click toggles the flag and asks for one recalculation.
class PowerButton : public FaceButton {
    Q_OBJECT
public:
    static constexpr int LowestPower = -5, HighestPower = 2;
    using BackgroundFlags = std::array<bool, 11>;

    /// `power` is held to LowestPower … HighestPower; the identifier is 490 + power.
    explicit PowerButton(int power, QWidget *parent = nullptr);

    int power() const { return m_power; }
    /// The flags the button shows and toggles (the current spectrum's), or none: without flags
    /// a click changes nothing.
    void setBackgroundFlags(BackgroundFlags *flags);
    /// Shows the flag again after it was changed elsewhere.
    void refresh();

signals:
    /// The flag was toggled by the user: the spectrum is to be recalculated.
    void recalculationRequested();

protected:
    bool sunkenLook() const override;
    QColor captionColour() const override;
    void nextCheckState() override;

private:
    bool isOn() const;
    /// Power k is flag k + 5.
    size_t flagIndex() const { return static_cast<size_t>(m_power - LowestPower); }

    int m_power;
    BackgroundFlags *m_flags = nullptr;
};

} // namespace orven::graph
