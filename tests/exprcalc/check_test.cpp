// Checking and compiling formula texts through the module's exports.
#include "formula_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace formula_test;

namespace {

// letters is the size of the variable set: with 26 capitals and small letters name the same
// variables, with 52 they are different ones.
struct CheckCase {
    std::string text;
    int16_t letters;
    bool accepted;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// CheckCase. Failures then show the formula instead of raw bytes.
void PrintTo(const CheckCase &c, std::ostream *os) {
    *os << '"' << c.text << "\" / " << c.letters;
}

class CheckVerdict : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckVerdict, AcceptsOrRejects) {
    const CheckCase &c = GetParam();
    EXPECT_EQ(Check(c.text, c.letters).has_value(), c.accepted);
}

// A function may stand before its operand without brackets, as in "expa". The check looks at the
// form only: "1.2.3" passes, and such a literal is reported with code 3 when it is evaluated.
INSTANTIATE_TEST_SUITE_P(
    Valid, CheckVerdict,
    testing::Values(
        CheckCase{"a", 26, true}, CheckCase{"7", 26, true}, CheckCase{"a^(b)", 26, true},
        CheckCase{"a*(-2)", 26, true}, CheckCase{"-a", 26, true}, CheckCase{".5*a", 26, true},
        CheckCase{"expa", 26, true}, CheckCase{"sin(2)", 26, true}, CheckCase{"1e5", 26, true},
        CheckCase{"1e+5", 26, true}, CheckCase{"1e-5", 26, true}, CheckCase{"2.5e-3*a", 26, true},
        CheckCase{Orven("gau(E,0.5,1)"), 26, true}, CheckCase{Orven("gau(E,(exp(a)),1)"), 26, true},
        CheckCase{Orven("gau(E,(-5),2)"), 26, true}, CheckCase{"(-5)", 26, true},
        CheckCase{"a)+(b", 26, true}, CheckCase{"a,b", 26, true}, CheckCase{"SIN(a)", 26, true},
        CheckCase{"Sin(a)", 26, true}, CheckCase{"SIN(a)", 52, true},
        CheckCase{"sin(A)+B", 52, true}, CheckCase{"E*e", 52, true},
        CheckCase{"vgt(z,w,m,g,l)", 26, true}, CheckCase{"(((a)))", 26, true},
        CheckCase{"1.2.3", 26, true}));

// Many entries differ in one detail from an accepted one: "a^b" from "a^(b)", "a*-2" from
// "a*(-2)", ".5" after a comma from "0.5". The last entry gives its length because the string
// would otherwise end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Rejected, CheckVerdict,
    testing::Values(
        CheckCase{"", 26, false}, CheckCase{"(", 26, false}, CheckCase{")", 26, false},
        CheckCase{"+a", 26, false}, CheckCase{"a+", 26, false}, CheckCase{"2a", 26, false},
        CheckCase{"2(a)", 26, false}, CheckCase{"a b", 26, false}, CheckCase{"ab", 26, false},
        CheckCase{"a^b", 26, false}, CheckCase{"a*-2", 26, false}, CheckCase{"--a", 26, false},
        CheckCase{"1.", 26, false}, CheckCase{"..5", 26, false}, CheckCase{"()", 26, false},
        CheckCase{"a(b)", 26, false}, CheckCase{Orven("gau(E,.5,1)"), 26, false},
        CheckCase{Orven("gau(E,exp(a),1)"), 26, false}, CheckCase{Orven("1E5"), 26, false},
        CheckCase{"1e", 26, false}, CheckCase{"1e(2)", 26, false}, CheckCase{"Sin(a)", 52, false},
        CheckCase{"a#b", 26, false}, CheckCase{"a.5", 26, false}, CheckCase{"sinsina", 26, false},
        // A digit or a point may not follow a function name directly.
        CheckCase{"sin2", 26, false}, CheckCase{"sin.5", 26, false}, CheckCase{"(a))", 26, false},
        CheckCase{std::string("a\0b", 3), 26, false}));

TEST(Check, CaseFoldingDependsOnTheLetterCount) {
    // Without this the comparisons below could pass for the wrong reason: two rejected formulas
    // give equal empty results.
    ASSERT_TRUE(Compile("sin(a)"));
    EXPECT_EQ(Compile("SIN(a)"), Compile("sin(a)"));
    EXPECT_EQ(Compile("Sin(a)"), Compile("sin(a)"));
    EXPECT_EQ(Compile("SIN(A)"), Compile("sin(a)"));
    // With 52 letters a function name may still be written all in capitals; the mixed "Sin" is
    // among the rejected cases.
    EXPECT_EQ(Compile("SIN(a)", 52), Compile("sin(a)", 52));
    EXPECT_EQ(Compile("A+a", 52), Bytes({'A', 'a', '+'}));
    EXPECT_EQ(Compile("A+a", 26), Bytes({'a', 'a', '+'}));
}

struct FormCase {
    std::string text;
    std::string form; // checked or compiled bytes
};

void PrintTo(const FormCase &c, std::ostream *os) {
    *os << '"' << c.text << '"';
}

class CheckedForm : public testing::TestWithParam<FormCase> {};

TEST_P(CheckedForm, Bytes) {
    EXPECT_EQ(Check(GetParam().text), GetParam().form);
}

// The checked form keeps the order of the text but replaces names and signs by single bytes. Each
// literal gets 214 in front, a sign becomes 205 while a subtraction stays '-', and the comma in
// gau becomes 223. "1e5" and "1e+5" end up the same because the missing plus of the exponent is
// filled in as 239.
INSTANTIATE_TEST_SUITE_P(
    Forms, CheckedForm,
    testing::Values(FormCase{Orven("gau(E,0,4)*c"),
                             Bytes({204, '(', 'z', 223, 214, '0', 223, 214, '4', ')', '*', 'c'})},
                    FormCase{"1e5", Bytes({214, '1', 'e', 239, '5'})},
                    FormCase{"1e+5", Bytes({214, '1', 'e', 239, '5'})},
                    FormCase{"1e-5", Bytes({214, '1', 'e', 236, '5'})},
                    FormCase{"2.5e12", Bytes({214, '2', '.', '5', 'e', 239, '1', '2'})},
                    FormCase{".5*a", Bytes({214, '.', '5', '*', 'a'})},
                    FormCase{"(.5)", Bytes({'(', 214, '.', '5', ')'})},
                    FormCase{"-5", Bytes({205, 214, '5'})},
                    FormCase{"a-(-b)", Bytes({'a', '-', '(', 205, 'b', ')'})},
                    FormCase{"atg(a)+ath(b)", Bytes({211, '(', 'a', ')', '+', 212, '(', 'b', ')'})},
                    FormCase{"trunc(a)", Bytes({220, '(', 'a', ')'})},
                    FormCase{"expa", Bytes({197, 'a'})}));

class CompiledForm : public testing::TestWithParam<FormCase> {};

TEST_P(CompiledForm, Bytes) {
    EXPECT_EQ(Compile(GetParam().text), GetParam().form);
}

// Operands come before their operator, and brackets and commas are gone. Equal operators group
// from the left, so "a^2^3" means (a^2)^3. The sign binds more weakly than a power but more
// tightly than a product: "-a^2" negates the square, "-a*b" negates a first.
INSTANTIATE_TEST_SUITE_P(
    Forms, CompiledForm,
    testing::Values(FormCase{Orven("gau(E,0,4)*c"),
                             Bytes({'z', 214, '0', 214, '4', 204, 'c', '*'})},
                    FormCase{"1e5", Bytes({214, '1', 'e', 239, '5'})},
                    FormCase{"1e-5*a", Bytes({214, '1', 'e', 236, '5', 'a', '*'})},
                    FormCase{"a+b*c", Bytes({'a', 'b', 'c', '*', '+'})},
                    FormCase{"(a+b)*c", Bytes({'a', 'b', '+', 'c', '*'})},
                    FormCase{"a-b-c", Bytes({'a', 'b', '-', 'c', '-'})},
                    FormCase{"a^2^3", Bytes({'a', 214, '2', '^', 214, '3', '^'})},
                    FormCase{"-a^2", Bytes({'a', 214, '2', '^', 205})},
                    FormCase{"-a*b", Bytes({'a', 205, 'b', '*'})},
                    FormCase{"sina*b", Bytes({'a', 209, 'b', '*'})},
                    FormCase{"sin(a*b)", Bytes({'a', 'b', '*', 209})},
                    FormCase{Orven("gau(E,m-1,s)"), Bytes({'z', 'm', 214, '1', '-', 's', 204})},
                    FormCase{"vgt(z,w,m,g,l)", Bytes({'z', 'w', 'm', 'g', 'l', 201})},
                    FormCase{"a/b/c", Bytes({'a', 'b', '/', 'c', '/'})},
                    FormCase{"a)+(b", Bytes({'a', 'b'})}, FormCase{"a,b", Bytes({'a', 'b'})}));

TEST(Check, ACheckedFormThatOutgrowsTheBufferIsRejected) {
    // k literals "1+1+…+1" take 2k−1 bytes as typed and 3k−1 once every literal has its 214.
    auto sum = [](int k) {
        std::string s = "1";
        for (int i = 1; i < k; ++i)
            s += "+1";
        return s;
    };
    // The length is held in one byte, so a form has at most 255 bytes: 85 literals need 3 * 85 - 1
    // = 254, 86 would need 257. value_or turns a rejection into size 0, which fails the assertion
    // clearly.
    ASSERT_EQ(Check(sum(85)).value_or("").size(), 254u);
    EXPECT_FALSE(Check(sum(86)));
    // Unsigned exponents grow the form as well: "1e1" becomes 5 bytes, "+1e1" 6.
    auto exponents = [](int k) {
        std::string s = "1e1";
        for (int i = 1; i < k; ++i)
            s += "+1e1";
        return s;
    };
    // 42 terms take 5 + 41 * 6 = 251 bytes, 43 would take 257.
    ASSERT_EQ(Check(exponents(42)).value_or("").size(), 251u);
    EXPECT_FALSE(Check(exponents(43)));
    // The check works in place in a buffer of exactly 256 bytes; the sanitizers see any write
    // beyond it.
    std::vector<unsigned char> exact(256);
    // 128 literals are 255 bytes as typed, so with the length byte they fill the buffer
    // completely, while the checked form would need 383. The check must notice this before it
    // writes past the end.
    const std::string text = sum(128);
    exact[0] = static_cast<unsigned char>(text.size());
    text.copy(reinterpret_cast<char *>(exact.data() + 1), text.size());
    EXPECT_EQ(_CHECKFORMULA(exact.data(), 26), 0);
}

// Elsewhere the compiler is given one buffer as both source and target. With two, the result must
// go to the target only and leave the checked form as it was.
TEST(Compile, SourceAndTargetMayDiffer) {
    Buffer source(*Check("(a+b)*c"));
    Buffer target("");
    _A2IP(source.bytes.data(), target.bytes.data());
    EXPECT_EQ(target.body(), Bytes({'a', 'b', '+', 'c', '*'}));
    EXPECT_EQ(source.body(), *Check("(a+b)*c"));
}

} // namespace
