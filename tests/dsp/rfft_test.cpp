// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/rfft.h"
#include "tests/uniformnoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using Complex = std::complex<double>;

namespace
{

// Reference spectrum by the defining sum X[k] = sum over m of x[m] e^(-2 pi i k m / n), at O(n^2)
// cost. Reducing k m modulo n first keeps every angle in (-2 pi, 0], so cos and sin never see
// large arguments. For n = 8, k = 3, m = 5 the product 15 becomes 7 and the angle -7 pi / 4.
std::vector<Complex> naiveDft(const std::vector<double>& x)
{
    const size_t n = x.size();
    std::vector<Complex> X(n);
    for (size_t k = 0; k < n; ++k)
        for (size_t m = 0; m < n; ++m)
        {
            const double angle = -2.0 * std::numbers::pi * static_cast<double>((k * m) % n) /
                                 static_cast<double>(n);
            X[k] += x[m] * Complex(std::cos(angle), std::sin(angle));
        }
    return X;
}

std::vector<double> randomSignal(size_t n, unsigned seed)
{
    return orvex::test::uniformNoise(n, seed, 1.0);
}

// Euclidean norm of the whole spectrum, used to make the forward tolerance relative to the size of
// the values rather than absolute.
double norm(const std::vector<Complex>& X)
{
    double sum = 0.0;
    for (const Complex& v : X)
        sum += std::norm(v);
    return std::sqrt(sum);
}

class RealFftSizes : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(RealFftSizes, ForwardMatchesNaiveDft)
{
    const int32_t n = GetParam();
    // A seed derived from n gives every size its own signal, and the same signal on every run.
    const std::vector<double> x = randomSignal(static_cast<size_t>(n), 1u + static_cast<unsigned>(n));
    const std::vector<Complex> expected = naiveDft(x);
    ARFFT fft(n);
    fft.forward(x.data());
    const double tolerance = 1e-13 * norm(expected);
    // All n bins are compared, so the upper half is checked too; for real input it mirrors the
    // lower half as complex conjugates.
    for (int32_t k = 0; k < n; ++k)
        EXPECT_LT(std::abs(fft.getWorkB()[k] - expected[static_cast<size_t>(k)]), tolerance)
            << "bin " << k << " of " << n;
}

TEST_P(RealFftSizes, InverseOfNaiveSpectrumGivesNTimesTheSignal)
{
    const int32_t n = GetParam();
    const std::vector<double> x = randomSignal(static_cast<size_t>(n), 7u + static_cast<unsigned>(n));
    std::vector<Complex> X = naiveDft(x);
    BRFFT fft(n);
    fft.inverse(X.data());
    for (int32_t m = 0; m < n; ++m)
    {
        // Without normalisation the inverse gives n times the signal, e.g. 2048 x[m] for n = 2048,
        // so the tolerance grows with n; the imaginary parts must be exactly zero.
        EXPECT_NEAR(fft.getWorkA()[m].real(), n * x[static_cast<size_t>(m)], 1e-11 * n)
            << "sample " << m << " of " << n;
        EXPECT_EQ(fft.getWorkA()[m].imag(), 0.0) << "sample " << m;
    }
    fft.normalize();
    for (int32_t m = 0; m < n; ++m)
        EXPECT_NEAR(fft.getWorkA()[m].real(), x[static_cast<size_t>(m)], 1e-12) << "sample " << m;
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, RealFftSizes, ::testing::Values(4, 8, 16, 128, 2048));

TEST(RealFft, ImpulseAndConstantSpectrum)
{
    const int32_t n = 128;
    std::vector<double> impulse(n, 0.0);
    impulse[0] = 1.0;
    ARFFT forward(n);
    forward.forward(impulse.data());
    for (int32_t k = 0; k < n; ++k)
    {
        // A unit impulse at sample 0 has a flat spectrum: every bin is 1 + 0i.
        EXPECT_NEAR(forward.getWorkB()[k].real(), 1.0, 1e-15) << "bin " << k;
        EXPECT_NEAR(forward.getWorkB()[k].imag(), 0.0, 1e-15) << "bin " << k;
    }

    // Only the DC bin set: every sample of the unnormalised result is c.
    std::vector<Complex> X(n);
    X[0] = Complex(0.25, 0.0);
    BRFFT inverse(n);
    inverse.inverse(X.data());
    for (int32_t m = 0; m < n; ++m)
        EXPECT_NEAR(inverse.getWorkA()[m].real(), 0.25, 1e-15) << "sample " << m;
}

TEST(RealFft, PrintWritesOnlyWholeRangesInside)
{
    const int32_t n = 8;
    std::vector<double> x = {1, 0, 0, 0, 0, 0, 0, 0};
    ARFFT forward(n);
    forward.forward(x.data());
    BRFFT inverse(n);
    std::vector<Complex> X(n);
    X[0] = Complex(2.0, 0.0);
    inverse.inverse(X.data());

    struct Case
    {
        const RFFT* fft;
        int32_t start;
        int32_t count;
        const char* expected;
    };
    // A negative start, an empty count and a range running past the end (6 + 3 > 8) print nothing
    // at all. A forward result prints as F[k] and an inverse one as f[k]; the impulse gives (1,0)
    // in every bin, and a DC bin of 2 gives (2,0) in every sample.
    const Case cases[] = {
        {&forward, -1, 4, ""},
        {&forward, 0, 0, ""},
        {&forward, n - 2, 3, ""},
        {&forward, 1, 2, "F[1] = (1,0)\nF[2] = (1,0)\n"},
        {&inverse, 7, 1, "f[7] = (2,0)\n"},
    };
    for (const Case& c : cases)
    {
        ::testing::internal::CaptureStdout();
        c.fft->print(c.start, c.count);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.expected)
            << "print(" << c.start << ", " << c.count << ")";
    }
    ::testing::internal::CaptureStdout();
    inverse.printAll();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "f[0] = (2,0)\nf[1] = (2,0)\nf[2] = (2,0)\nf[3] = (2,0)\n"
              "f[4] = (2,0)\nf[5] = (2,0)\nf[6] = (2,0)\nf[7] = (2,0)\n");
}

} // namespace
