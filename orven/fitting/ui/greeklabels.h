// The labels of the statistics dialog drawn with Greek letters and indices: "χ²-test:" (732),
// "δp" with the index k (731) and "⟨χ²⟩" with the index post and "=" (734), grey while disabled.
#pragma once

#include "richlabel.h"

namespace orven::fittingui {

class GreekLabel : public graph::RichLabel {
    Q_OBJECT
public:
    /// The label of identifier 731, 732 or 734 under `parent`, in the parent's font.
    GreekLabel(int id, QWidget *parent);
};

} // namespace orven::fittingui
