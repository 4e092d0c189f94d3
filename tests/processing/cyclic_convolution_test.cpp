#include "processing/cyclic_convolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace orven;

// Against the sum out[i] = Σ_j x[j]·kernel[(i − j) mod m] itself, for every length from the
// smallest to the one a spectrum of 4001 points needs.
TEST(CyclicConvolution, IsTheCyclicSum) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(-1, 1);
    for (size_t m : {4u, 8u, 16u, 128u, 1024u, 8192u}) {
        std::vector<double> kernel(m), x(m);
        for (size_t k = 0; k < m; ++k) {
            kernel[k] = value(random);
            x[k] = value(random);
        }
        const CyclicConvolution convolution(kernel);
        ASSERT_EQ(convolution.length(), m);
        std::vector<double> out(m);
        convolution.apply(x.data(), out.data());
        const size_t checked = m > 1024 ? 97 : 1; // every 97th point of the longest
        double scale = 0;
        for (size_t j = 0; j < m; ++j)
            scale += std::fabs(x[j]);
        for (size_t i = 0; i < m; i += checked) {
            double sum = 0;
            for (size_t j = 0; j < m; ++j)
                sum += x[j] * kernel[(i + m - j) % m];
            ASSERT_NEAR(out[i], sum, 1e-14 * scale * std::log2(static_cast<double>(m)))
                << "length " << m << ", point " << i;
        }
        convolution.apply(x.data(), x.data());
        EXPECT_EQ(x, out) << "in place";
    }
}
