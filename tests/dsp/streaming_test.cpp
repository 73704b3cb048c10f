// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/circuitfilter.h"
#include "dsp/rfft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using Complex = std::complex<double>;

namespace
{

constexpr int32_t kFs = 48000;

// The streaming algorithm transcribed step by step, one bin of the
// multiply-accumulate per sample, without any of CCircuitFilter's shortcuts.
// Its taps are set directly.
class ReferenceFilter
{
public:
    // P counts the whole partitions of B taps within L. F = 2B is the transform size that keeps
    // each block's linear convolution free of wrap-around, and endTap is one past the last tap of
    // the last whole partition. For N = 2048, L = 2048, B = 64, d = 0 that is P = 32, F = 128,
    // endTap = 2048.
    ReferenceFilter(int32_t N, int32_t L, int32_t B, int32_t d)
        : taps(static_cast<size_t>(N)), P(L / B), B(B), F(2 * B), L(L), segStart(d), d(d),
          endTap(d + B * (L / B)), segBuf(static_cast<size_t>(F)), outBuf(static_cast<size_t>(F)),
          inBuf(static_cast<size_t>(F)), prodSpec(static_cast<size_t>(F)), inSpec(static_cast<size_t>(L)),
          partSpec(static_cast<size_t>(L)), segFFT(F), inFFT(F), outFFT(F)
    {
    }

    void pushSample(double x)
    {
        // Each sample fills one slot of the input block and copies one tap of the current
        // partition, leaving the upper half of segBuf zero as padding.
        inBuf[at(pos)] = x;
        segBuf[at(pos)] = taps[at(segStart + pos)];
        segBuf[at(B + pos)] = 0.0;
        Complex* seg = const_cast<Complex*>(segFFT.getWorkB());
        Complex* in = const_cast<Complex*>(inFFT.getWorkB());
        // Bins 0 and B of a real block are both real, so at pos 0 they are packed into one complex
        // value, DC as the real part and bin B as the imaginary part, taken from the previous
        // block's spectra.
        if (pos == 0)
        {
            seg[0] = Complex(seg[0].real(), seg[B].real());
            in[0] = Complex(in[0].real(), in[B].real());
        }
        // One bin of the previous block's transforms is multiplied per sample. segStart starts at
        // d and advances by B, so this index runs from 0 up through the whole partitions.
        const Complex r = pushBin(pos - d + segStart, in[pos], seg[pos]);
        if (pos == 0)
        {
            prodSpec[0] = Complex(r.real(), 0.0);
            prodSpec[at(B)] = Complex(r.imag(), 0.0);
        }
        else
        {
            // Writing the conjugate at F - pos keeps the spectrum Hermitian, so the inverse
            // transform is real.
            prodSpec[at(pos)] = r;
            prodSpec[at(F - pos)] = std::conj(r);
        }
        if (++pos < B)
            return;

        // Segment and input are transformed only at the end of a block, and their bins are
        // consumed one per sample during the next block.
        segFFT.forward(segBuf.data());
        inFFT.forward(inBuf.data());
        // The upper half of the last inverse is saved before outBuf is overwritten and then added
        // onto the first half of the new one: overlap-add of 2B-sample results stepped by B.
        std::vector<double> overlap(outBuf.begin() + B, outBuf.end());
        outFFT.inverse(prodSpec.data());
        outFFT.normalize();
        std::fill(prodSpec.begin(), prodSpec.end(), Complex());
        for (int32_t i = 0; i < F; ++i)
            outBuf[at(i)] = outFFT.getWorkA()[i].real();
        for (int32_t i = 0; i < B; ++i)
            outBuf[at(i)] += overlap[at(i)];
        pos = 0;
        // Zeroing the input keeps its upper half as padding for the next transform.
        std::fill(inBuf.begin(), inBuf.end(), 0.0);
        segStart += B;
        // After the last whole partition the segment returns to tap d, so the taps are swept again
        // in a cycle of P blocks.
        if (segStart >= endTap)
            segStart = d;
    }

    double getOutput() const { return outBuf[at(pos)]; }

    std::vector<double> taps;

private:
    static size_t at(int32_t i) { return static_cast<size_t>(i); }

    // Stores this bin of input and partition in rings of L entries indexed by idx mod L, which
    // needs L to be a power of two, as in every geometry used. It then sums over P partitions the
    // input bin from t blocks back times the partition bin one segment further on. With L = 2048,
    // B = 64, idx = 5 and t = 0 that is inSpec[5] times partSpec[69].
    Complex pushBin(int32_t idx, Complex X, Complex H)
    {
        const int32_t m = idx & (L - 1);
        inSpec[at(m)] = X;
        partSpec[at(m)] = H;
        Complex sum;
        const int32_t k = idx & (B - 1);
        for (int32_t t = 0; t < P; ++t)
        {
            const Complex a = inSpec[at((L + idx - t * B) & (L - 1))];
            const Complex b = partSpec[at((k + (t + 1) * B) & (L - 1))];
            // At bin 0 the packed DC and Nyquist values are two separate real numbers, so they
            // multiply part by part instead of as complex numbers.
            sum += k != 0 ? a * b : Complex(a.real() * b.real(), a.imag() * b.imag());
        }
        return sum;
    }

    int32_t P, B, F, L, segStart, d, endTap, pos = 0;
    std::vector<double> segBuf, outBuf, inBuf;
    std::vector<Complex> prodSpec, inSpec, partSpec;
    ARFFT segFFT, inFFT;
    BRFFT outFFT;
};

// Designs taps from a random spectrum through the public design steps: bin k
// of H(s) = b1 s + b0 at s = j w_k is b0 + j b1 w_k.
void designRandomTaps(CCircuitFilter& filter, std::mt19937& rng)
{
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    const int32_t N = filter.getLength();
    for (int32_t k = 0; k < N / 2; ++k)
    {
        const double omega = 2.0 * std::numbers::pi * k * kFs / N;
        // Dividing by w_k puts b1 w_k in [-1, 1], like b0; at k = 0, where w_k is zero, b1 is
        // zero.
        const double b1 = k == 0 ? 0.0 : dist(rng) / omega;
        filter.setResponseBin(k, 0, 0, b1, dist(rng), 0, 0, 0, 1, N, kFs);
    }
    filter.finishDesign(N, 10.0);
    filter.applyTaps();
}

std::vector<double> randomInput(size_t n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = dist(rng);
    return x;
}

// sum_i taps[first + i] x[t - latency - i] over the active taps.
double convolve(const std::vector<double>& taps, int32_t first, int32_t count,
                const std::vector<double>& x, int32_t t, int32_t latency)
{
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t m = t - latency - i;
        // Inputs before the first sample are zero, so the sum stops once it would reach back past
        // it.
        if (m < 0)
            break;
        sum += taps[static_cast<size_t>(first + i)] * x[static_cast<size_t>(m)];
    }
    return sum;
}

// Sum of tap magnitudes: for inputs in [-1, 1] it bounds the output, so tolerances scaled by it
// are relative.
double scaleOf(const double* taps, int32_t first, int32_t count)
{
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += std::abs(taps[first + i]);
    return sum;
}

struct Geometry
{
    int32_t N, L, B, d;
};

class StreamingGeometry : public ::testing::TestWithParam<Geometry>
{
};

// Random taps, random input, new random designs and re-applied identical
// taps at random points (inside blocks too): every output equals the
// transcribed algorithm, and away from a change the direct convolution
// delayed by 2B - 1.
TEST_P(StreamingGeometry, MatchesReferenceAndDirectConvolution)
{
    const Geometry g = GetParam();
    // A seed derived from the geometry gives each instance its own taps and input, the same on
    // every run.
    std::mt19937 rng(static_cast<unsigned>(g.N * 31 + g.L * 7 + g.B + g.d));
    CCircuitFilter filter(CCircuitFilter::kInterStage, kFs, 0, g.N, g.L, g.B, g.d);
    filter.setDecay(0.0, kFs);
    filter.setOutputScale(1.0);
    designRandomTaps(filter, rng);
    ReferenceFilter reference(g.N, g.L, g.B, g.d);
    // The pointer is read once and reused after every redesign below, so the test relies on
    // getTaps returning the same buffer each time.
    const double* taps = filter.getTaps();
    reference.taps.assign(taps, taps + g.N);

    // Only whole partitions are active, e.g. 2048 / 64 * 64 = 2048 taps. For B = 64 the latency is
    // 127 and the hand-over 2048 + 2 * 64 - 2 = 2174 samples.
    const int32_t active = g.L / g.B * g.B;
    const int32_t latency = 2 * g.B - 1;
    const int32_t handOver = active + 2 * g.B - 2;
    const int32_t total = 3 * handOver + 5 * g.B;
    const std::vector<double> x = randomInput(static_cast<size_t>(total), rng);
    // Chunks of 1 to 3B samples put the changes between chunks at arbitrary points inside blocks.
    std::uniform_int_distribution<int32_t> chunk(1, 3 * g.B);

    int32_t lastChange = 0;
    std::vector<double> current(taps, taps + g.N);
    int32_t t = 0;
    while (t < total)
    {
        const int32_t end = std::min(total, t + chunk(rng));
        for (; t < end; ++t)
        {
            filter.pushSample(x[static_cast<size_t>(t)]);
            reference.pushSample(x[static_cast<size_t>(t)]);
            // The added 1 keeps the tolerance above zero if every active tap is zero.
            const double scale = scaleOf(current.data(), g.d, active) + 1.0;
            ASSERT_NEAR(filter.getOutput(), reference.getOutput(), 1e-12 * scale)
                << "sample " << t;
            if (t >= lastChange + handOver)
            {
                ASSERT_NEAR(filter.getOutput(), convolve(current, g.d, active, x, t, latency),
                            1e-12 * scale)
                    << "sample " << t << ", taps changed at " << lastChange;
            }
        }
        // Between chunks: re-apply the same taps (no audible change), or,
        // once the previous change is through, a new design.
        if (t >= lastChange + handOver && t < total - handOver)
        {
            // A new design is made only once the last one has been fully handed over, and never
            // within a hand-over of the end, so each design is checked against the direct
            // convolution before the run finishes.
            designRandomTaps(filter, rng);
            current.assign(taps, taps + g.N);
            reference.taps = current;
            lastChange = t;
        }
        else
        {
            // Re-applying the unchanged scale must leave the output on the reference, whose taps
            // stay as they were.
            filter.setOutputScale(1.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StreamingGeometry,
    ::testing::Values(Geometry{2048, 2048, 64, 0}, // the effect's filters, half the taps zero
                      Geometry{2048, 1024, 64, 0}, // every partition non-zero
                      Geometry{2048, 512, 32, 300}, // a first tap other than 0
                      Geometry{64, 32, 4, 0}));     // partitions shorter than a bin group

// After taps change just before input t0, every output from t0 + 2174 on is
// the convolution of the whole input with the new taps alone.
TEST(Streaming, NewTapsTakeOverCompletelyAfter2174Samples)
{
    std::mt19937 rng(5);
    // With B = 64, 2560 + 63 is the last sample of block 40; 2500, 2501 and 3000 fall inside
    // blocks.
    for (const int32_t t0 : {2500, 2501, 2560 + 63, 3000})
    {
        CCircuitFilter filter(CCircuitFilter::kGainStage, 1.0, kFs, 0, 2048, 2048, 64, 0);
        filter.setDecay(0.0, kFs);
        filter.setOutputScale(1.0);
        const std::vector<double> x = randomInput(static_cast<size_t>(t0 + 3000), rng);
        for (int32_t t = 0; t < t0; ++t)
            filter.pushSample(x[static_cast<size_t>(t)]);
        designRandomTaps(filter, rng);
        const std::vector<double> taps(filter.getTaps(), filter.getTaps() + 2048);
        const double scale = scaleOf(taps.data(), 0, 2048);
        for (int32_t t = t0; t < t0 + 3000; ++t)
        {
            filter.pushSample(x[static_cast<size_t>(t)]);
            // 2174 = 2048 + 2 * 64 - 2, the hand-over used above; 127 = 2 * 64 - 1 is the latency.
            if (t >= t0 + 2174)
            {
                ASSERT_NEAR(filter.getOutput(), convolve(taps, 0, 2048, x, t, 127), 1e-12 * scale)
                    << "sample " << t << " after a change before " << t0;
            }
        }
    }
}

TEST(Streaming, UnitImpulseDelaysBy127)
{
    CCircuitFilter filter(CCircuitFilter::kInputStage, kFs, 1, 2048, 2048, 64, 0);
    filter.setDecay(0.0, kFs);
    filter.setOutputScale(1.0);
    // H = 1 with gain 1/(4e-4 N) designs a unit impulse at tap 0.
    for (int32_t k = 0; k < 1024; ++k)
        filter.setResponseBin(k, 0, 0, 0, 1, 0, 0, 0, 1, 2048, kFs);
    filter.finishDesign(2048, 1.0 / (4e-4 * 2048));
    filter.applyTaps();

    // The design above took over before any input arrived.
    std::mt19937 rng(11);
    const std::vector<double> x = randomInput(1000, rng);
    for (int32_t t = 0; t < 1000; ++t)
    {
        filter.pushSample(x[static_cast<size_t>(t)]);
        // A unit impulse at tap 0 passes the input through unchanged but 127 samples late, and the
        // output is zero before that.
        const double expected = t < 127 ? 0.0 : x[static_cast<size_t>(t - 127)];
        ASSERT_NEAR(filter.getOutput(), expected, 1e-12) << "sample " << t;
    }
}

// Every kind is silent until setDecay opens the window, and then carries the
// design its kind starts with.
TEST(Streaming, ConstructorsAreSilentUntilSetDecayThenCarryTheirInitialDesign)
{
    struct Case
    {
        const char* kind;
        // Each filter is built in place by its kind's own constructor, and expected redesigns it
        // with the arguments its initial design must match.
        CCircuitFilter filter;
        void (*expected)(CCircuitFilter&);
    };
    const int32_t fs = 44100;
    Case cases[] = {
        {"tone stack", {CCircuitFilter::kToneStack, 0.5, 0.3, 0.5, fs, 0, 2048, 2048, 64, 0},
         [](CCircuitFilter& f) { f.designToneStack(0, 0, 0.3, 1.0, 44100); }},
        {"gain stage", {CCircuitFilter::kGainStage, 0.2, fs, 0, 2048, 2048, 64, 0},
         [](CCircuitFilter& f) { f.designGainStage(0, 0, 0, 1.0, 44100); }},
        {"input stage", {CCircuitFilter::kInputStage, fs, 0, 2048, 2048, 64, 0},
         [](CCircuitFilter& f) { f.designInputStage(0, 0, 44100); }},
        {"inter-stage", {CCircuitFilter::kInterStage, fs, 1, 2048, 2048, 64, 0},
         [](CCircuitFilter& f) { f.designInterStage(0, 0, 44100); }},
        {"volume stage", {CCircuitFilter::kVolumeStage, 0.2, fs, 1, 2048, 2048, 64, 0},
         [](CCircuitFilter& f) { f.designVolumeStage(0, 0, 1.0, 44100); }},
    };
    std::mt19937 rng(3);
    const std::vector<double> x = randomInput(3000, rng);
    for (Case& c : cases)
    {
        for (int32_t t = 0; t < 3000; ++t)
        {
            c.filter.pushSample(x[static_cast<size_t>(t)]);
            ASSERT_EQ(c.filter.getOutput(), 0.0) << c.kind << " before setDecay, sample " << t;
        }
        c.filter.setDecay(0.0, fs);
        const std::vector<double> initial(c.filter.getTaps(), c.filter.getTaps() + 2048);
        // Requiring some tap weight stops an all-zero initial design from matching an all-zero
        // redesign.
        EXPECT_GT(scaleOf(initial.data(), 0, 2048), 0.1) << c.kind << " has no taps";
        c.expected(c.filter);
        for (int32_t i = 0; i < 2048; ++i)
            ASSERT_NEAR(initial[static_cast<size_t>(i)], c.filter.getTaps()[i], 1e-12)
                << c.kind << " tap " << i;
    }
}

TEST(Streaming, DecayWindowScalesEachTap)
{
    CCircuitFilter filter(CCircuitFilter::kInterStage, kFs, 0, 2048, 2048, 64, 0);
    filter.setDecay(0.0, kFs);
    const std::vector<double> plain(filter.getTaps(), filter.getTaps() + 2048);
    // The window multiplies tap i by exp(-i a / fs): with a = 300 and fs = 48000, tap 160 is
    // scaled by e^-1.
    filter.setDecay(300.0, kFs);
    for (int32_t i = 0; i < 2048; ++i)
        ASSERT_NEAR(filter.getTaps()[i], plain[static_cast<size_t>(i)] * std::exp(-i * 300.0 / kFs),
                    1e-15)
            << "tap " << i;
    filter.setOutputScale(-2.0);
    // Tap 0 has window weight 1, so it shows the output scale alone.
    EXPECT_NEAR(filter.getTaps()[0], -2.0 * plain[0], 1e-15);
}

// From t0 + 2174 on only rounding noise of the last mixed block is left; one
// block later the output is exactly zero.
TEST(Streaming, ZeroVolumeSilencesTheOutputOnceThroughTheHandOver)
{
    CCircuitFilter filter(CCircuitFilter::kVolumeStage, 1.0, kFs, 0, 2048, 2048, 64, 0);
    filter.setDecay(0.0, kFs);
    filter.setOutputScale(1.0);
    std::mt19937 rng(9);
    const std::vector<double> x = randomInput(5000, rng);
    for (int32_t t = 0; t < 500; ++t)
        filter.pushSample(x[static_cast<size_t>(t)]);
    // Volume 0 zeroes every tap at once, but the output is checked for silence only after the
    // hand-over.
    filter.designVolumeStage(0, 0, 0.0, kFs);
    for (int32_t i = 0; i < 2048; ++i)
        ASSERT_EQ(filter.getTaps()[i], 0.0) << "tap " << i;
    for (int32_t t = 500; t < 5000; ++t)
    {
        filter.pushSample(x[static_cast<size_t>(t)]);
        if (t >= 500 + 2174 + 64)
        {
            ASSERT_EQ(filter.getOutput(), 0.0) << "sample " << t;
        }
        else if (t >= 500 + 2174)
        {
            ASSERT_NEAR(filter.getOutput(), 0.0, 1e-15) << "sample " << t;
        }
    }
}

} // namespace
