// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/blocktransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

using Complex = std::complex<double>;

namespace
{

class BlockTransformSizes : public ::testing::TestWithParam<int32_t>
{
};

// forward against the DFT by definition; inverse back to n times the
// samples, with the imaginary parts of bins 0 and n/2 ignored.
TEST_P(BlockTransformSizes, ForwardIsTheDftAndInverseReturnsNTimesTheSamples)
{
    const int32_t n = GetParam();
    // The seed comes from n, so each size gets its own fixed input.
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    CTransformArray<double> x(n);
    for (int32_t m = 0; m < n; ++m)
        x[m] = dist(rng);

    const CBlockTransform transform(n);
    // A real input of n samples has n/2 + 1 distinct bins.
    CTransformArray<Complex> X(n / 2 + 1);
    transform.forward(x, X);
    for (int32_t k = 0; k <= n / 2; ++k)
    {
        Complex expected;
        for (int32_t m = 0; m < n; ++m)
            expected += x[m] * std::polar(1.0, -2.0 * std::numbers::pi * k * m / n);
        // The tolerance grows with n, as the rounding in the sums of n terms does.
        ASSERT_NEAR(X[k].real(), expected.real(), 1e-12 * n) << "bin " << k;
        ASSERT_NEAR(X[k].imag(), expected.imag(), 1e-12 * n) << "bin " << k;
    }

    // Arbitrary imaginary parts are placed in bins 0 and n/2. The inverse must ignore them, since
    // a real signal has none there.
    X[0] = Complex(X[0].real(), 5.0);
    X[n / 2] = Complex(X[n / 2].real(), -3.0);
    CTransformArray<double> y(n);
    transform.inverse(X, y);
    for (int32_t m = 0; m < n; ++m)
        ASSERT_NEAR(y[m], n * x[m], 1e-12 * n) << "sample " << m;
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, BlockTransformSizes, ::testing::Values(4, 8, 128));

} // namespace
