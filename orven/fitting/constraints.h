// Constraints between fitting parameters: "c=1-a-b" fixes c, "a>0" and "b<E" bound a parameter,
// "fin0.1..0.5" keeps f in an interval. One set serves the whole program; the "Constrain
// parameters" dialog edits it as text, one line per letter.
#pragma once

#include "spectra/spectrum.h"

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace orven {

class FitWorkspace;

enum class ConstraintKind : uint8_t { None = 0, Equal = 1, Greater = 2, Less = 3, In = 4 };

struct Constraint {
    ConstraintKind kind = ConstraintKind::None;
    /// The right-hand side as typed, every "E" replaced by "z" ("0.1..0.5" for an interval).
    std::string text;
    /// The compiled right-hand side; for an interval its lower side.
    CompiledFormula compiled{};
    /// The compiled upper side of an interval.
    CompiledFormula upper{};
    bool operator==(const Constraint &) const = default;
};

class ConstraintSet {
public:
    /// The constraint of `letter` ('a' … 'z'); kind None for any other character.
    const Constraint &of(char letter) const;
    ConstraintKind kind(char letter) const { return of(letter).kind; }
    /// A parameter is free unless its letter is fixed by "=".
    bool isFree(char letter) const { return kind(letter) != ConstraintKind::Equal; }
    bool active() const { return m_active; }

    /// The text the dialog opens with: one line per constrained letter, in letter order, each
    /// the letter, the relation ("=", ">", "<" or "in"), the right-hand side and CR LF.
    std::string dialogText() const;

    /// "OK" of the dialog with the edited `text`. A text of at most 2 characters removes every
    /// constraint and switches them off. Otherwise the lines are read in order until one shorter
    /// than 3 characters; each must be a letter 'a' … 'z', a relation and a valid right-hand side
    /// (an interval "lower..upper"). When every line passes, they replace the set and constraints
    /// become active; at the first line that does not, "Wrong formula format in "x="" is shown
    /// (owned by `owner`, caption "Error"), the set stays as it was and false is returned (the
    /// dialog stays open; "Cancel" then keeps the set as it was opened).
    bool accept(const std::string &text, Window owner);

    /// Applies the constraints to the vertices 0 … count() of `workspace`, row by row in row
    /// order: the right-hand sides take the letters' values from vertex 0 (other letters and E
    /// are 0), so a row changed earlier feeds the later ones. "=" sets the value, ">" raises it
    /// to the right-hand side, "<" lowers it, "in" does both with its two sides. Nothing happens
    /// while constraints are off. False, with the rows from the failing one on unchanged, when a
    /// right-hand side cannot be evaluated.
    bool apply(FitWorkspace &workspace) const;

    /// The bounds of `letter` when its constraint is ">", "<" or "in" with right-hand sides that
    /// use no letter and not E (−∞ or +∞ for the open side): the refinement keeps such a
    /// parameter inside them itself. Nothing for any other constraint, or while constraints are
    /// off.
    std::optional<std::pair<double, double>> constantBounds(char letter) const;

    bool operator==(const ConstraintSet &) const = default;

private:
    std::array<Constraint, 26> m_letters{};
    bool m_active = false;
};

} // namespace orven
