// Evaluation keeps decoded programs between calls; a program must never be used for bytes other
// than its own.
#include "formula_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace formula_test;

namespace {

double ValueAt(Buffer &f, double a, double b) {
    std::array<double, 26> lower{};
    lower[0] = a;
    lower[1] = b;
    uint8_t code = 99;
    const double value =
        static_cast<double>(_ALGFUNC(f.bytes.data(), lower.data(), nullptr, 26, &code));
    EXPECT_EQ(code, 0);
    return value;
}

void Load(Buffer &f, const std::string &text) {
    f = Buffer(text);
    ASSERT_EQ(_CHECKFORMULA(f.bytes.data(), 26), 1) << text;
    _A2IP(f.bytes.data(), f.bytes.data());
}

TEST(ProgramCache, ABufferReusedForAnotherFormulaGivesThatFormula) {
    Buffer f("");
    // Same length, one byte apart, and different lengths, in the same buffer.
    for (int round = 0; round < 3; ++round) {
        Load(f, "a+b");
        EXPECT_EQ(ValueAt(f, 6, 3), 9);
        Load(f, "a*b");
        EXPECT_EQ(ValueAt(f, 6, 3), 18);
        Load(f, "a/b-1");
        EXPECT_EQ(ValueAt(f, 6, 3), 1);
    }
}

TEST(ProgramCache, ALiteralChangedInPlaceIsSeen) {
    Buffer f("");
    Load(f, "a*2");
    EXPECT_EQ(ValueAt(f, 5, 0), 10);
    ASSERT_EQ(f.bytes[3], '2');
    f.bytes[3] = '3';
    EXPECT_EQ(ValueAt(f, 5, 0), 15);
}

TEST(ProgramCache, ManyFormulasInTurnStayApart) {
    // More formulas than any small cache holds, each in its own buffer, evaluated in turns.
    std::vector<std::unique_ptr<Buffer>> formulas;
    for (int k = 1; k <= 100; ++k) {
        formulas.push_back(std::make_unique<Buffer>(""));
        Load(*formulas.back(), "a*" + std::to_string(k) + "+b");
    }
    for (int round = 0; round < 3; ++round) {
        for (int k = 1; k <= 100; ++k)
            EXPECT_EQ(ValueAt(*formulas[static_cast<size_t>(k - 1)], 2, 1), 2.0 * k + 1) << k;
    }
}

TEST(ProgramCache, TheSameBytesAtAnotherAddressGiveTheSameResult) {
    Buffer first(""), second("");
    Load(first, "gau(a,b,2)");
    Load(second, "gau(a,b,2)");
    EXPECT_EQ(ValueAt(first, 1, 0.5), ValueAt(second, 1, 0.5));
    // A copy whose stop comes from a wrong literal keeps its code.
    Buffer broken(Bytes({214, '1', '.', '2', '.', '3'}));
    uint8_t code = 0;
    _ALGFUNC(broken.bytes.data(), nullptr, nullptr, 26, &code);
    EXPECT_EQ(code, 3);
    Buffer copy = broken;
    code = 0;
    _ALGFUNC(copy.bytes.data(), nullptr, nullptr, 26, &code);
    EXPECT_EQ(code, 3);
}

TEST(DecodedProgram, MergedStepsGiveTheBitsOfTheStepByStepForm) {
    // Each pair differs only by 1* in front of an operand, which keeps that operand a step of
    // its own and so prevents the merging of pushes into the operator after them.
    const std::pair<const char *, const char *> pairs[] = {
        {"gau(a,b,c)-c", "gau(1*a,b,c)-c"},
        {"lor(a,b,c)-c", "lor(1*a,b,c)-c"},
        {"gau(a,0,4)", "gau(1*a,0,4)"},
        {"gau(gau(a,b,c),b,4)-a", "gau(1*gau(a,b,c),b,4)-a"},
        {"b-gau(a,2,3)*c", "b-gau(1*a,2,3)*c"},
        {"a*(-2)-b", "a*(-2)-1*b"},
    };
    for (const auto &[merged, plain] : pairs) {
        Buffer one(""), other("");
        Load(one, merged);
        Load(other, plain);
        for (double a : {0.0, 1.0, -2.5, 8979.25, 1e300}) {
            for (double b : {0.0, 1.0, 8979.0}) {
                std::array<double, 26> lower{};
                lower[0] = a;
                lower[1] = b;
                lower[2] = 1.5;
                uint8_t code1 = 99, code2 = 99;
                const long double x = _ALGFUNC(one.bytes.data(), lower.data(), nullptr, 26, &code1);
                const long double y =
                    _ALGFUNC(other.bytes.data(), lower.data(), nullptr, 26, &code2);
                EXPECT_EQ(code1, 0);
                EXPECT_EQ(code2, 0);
                EXPECT_EQ(x, y) << merged << " at a=" << a << ", b=" << b;
            }
        }
    }
}

TEST(ProgramCache, ThreadsKeepTheirOwnPrograms) {
    // Every thread evaluates its own formulas, in turns, from one shared buffer each.
    auto work = [](int k, bool *ok) {
        Buffer f("");
        for (int round = 0; round < 200; ++round) {
            Load(f, "a*" + std::to_string(k) + "+b");
            *ok = *ok && ValueAt(f, 2, round) == 2.0 * k + round;
            Load(f, "a-" + std::to_string(k));
            *ok = *ok && ValueAt(f, 2, 0) == 2.0 - k;
        }
    };
    bool ok[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back(work, k + 1, &ok[k]);
    for (std::thread &t : threads)
        t.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}

} // namespace
