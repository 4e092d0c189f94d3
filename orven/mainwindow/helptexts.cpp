/*
 * Supplies the wording of the help boxes, kept apart from the code that displays them. HelpFor is
 * the one way in: it turns a button's id into a caption and one of the constant texts above it.
 * The constants live in an unnamed namespace, and each call copies the chosen one into a HelpText
 * that the caller owns.
 */
#include "helptexts.h"

#include "controlids.h"

namespace orven::mainwindow {
namespace {

const char *const ManualCorrectionHelp =
    "To manually correct the pre-edge background,\n"
    "put a point by the mouse somewhere beyond the edge.\n"
    "The program will calculate the polynomial using the pre-edge\n"
    "points and THIS point.\n"
    "This is sometimes useful when the spectrum undesirably bends up or down.";

const char *const BaseLineHelp = "The base line can be drawn as:\n"
                                 "1) a spline through the chosen number of knots; the knots\n"
                                 "  may move freely (green) or along the mu curve (red);\n"
                                 "2) a smoothing spline through all the mu points; appropriate\n"
                                 "  regions of mu points can be excluded/included by the popup\n"
                                 "  menu appeared in the graph window by right-click;\n"
                                 "  normally, only the pre-edge peak should be excluded.";

// Serves two buttons, the one of the fit and the one of the response formula, so a change of
// wording here shows up in both places.
const char *const FormulaHelp = "letters 'a'..'y' as parameters, 'E' as runninig variable\n"
                                "\n"
                                "functions (operations):\n"
                                "+  -  *  /  ^  sin  cos  tg  atg  sh  ch  th  ath  abs  exp  ln\n"
                                "lstep(x,a) {=1|x<a, =0|x>a}  rstep(x,b)  rect(x,a,b)\n"
                                "gau(E,m,s) {Gauss}  lor(E,m,s) {Lorentz}\n"
                                "vgt(E,w,m,g,l)=w*gau(E,m,g)+(1-w)*lor(E,m,l)";

// Differs from FormulaHelp in writing the step functions with E as their argument and in adding
// mu(Table,Z,E), which the example at the end uses with table 1 and elements 29 and 8.
const char *const CorrectionHelp =
    "functions (operations):\n"
    "+  -  *  /  ^  sin  cos  tg  atg  sh  ch  th  ath  abs  exp  ln\n"
    "lstep(E,a) {=1|E<a, =0|E>a}  rstep(E,b)  rect(E,a,b)\n"
    "gau(E,m,s) {Gauss}  lor(E,m,s) {Lorentz}\n"
    "vgt(E,w,m,g,l)=w*gau(E,m,g)+(1-w)*lor(E,m,l)\n"
    "\n"
    "mu(Table,Z,E)=mole absorption coefficient [cm^2/mol]\n"
    "     Table=1 for Henke\n"
    "     Table=2 for Brennan&Cowan\n"
    "     Table=3 for Chantler\n"
    "     Table=4 for XCOM\n"
    "     Table=5 for McMaster\n"
    "     Z is the element number\n"
    "Example of correcting function for Cu2O at K Cu:\n"
    "2*mu(1,29,E)/(2*mu(1,29,E)+mu(1,8,E)+g*(2*mu(1,29,8048)+mu(1,8,8048)))\n"
    "   Put here instead of g=tan(phi) your real numerical value!";

const char *const ConstraintHelp = "a=0.25\n"
                                   "b<1\n"
                                   "c=1-a-b\n"
                                   "fin0.1..0.5  means f in [0.1..0.5] (i.e. 0.1<f<0.5)\n"
                                   "\n"
                                   "in the left-hand part must be a variable\n"
                                   "as a relation sign you can use =,<,>,in\n"
                                   "in the right-hand part you can use 'any' function";

} // namespace

// The text constants share their names with the control ids. The case labels therefore need the
// id:: prefix, while the unprefixed name in each return is the text.
std::optional<HelpText> HelpFor(int id) {
    switch (id) {
    case id::ManualCorrectionHelp:
        return HelpText{"Base line", ManualCorrectionHelp};
    case id::BaseLineHelp:
        return HelpText{"Base line", BaseLineHelp};
    case id::FitHelp:
    case id::ResponseHelp:
        return HelpText{"In formula enabled", FormulaHelp};
    case id::CorrectionHelp:
        return HelpText{"In formula enabled", CorrectionHelp};
    case id::ConstraintHelp:
        return HelpText{"Examples of constraints", ConstraintHelp};
    // An id without a help text is an ordinary result, not an error: the caller gets an empty
    // optional and shows no box.
    default:
        return std::nullopt;
    }
}

} // namespace orven::mainwindow
