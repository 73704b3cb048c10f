// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>

// Arrays for CBlockTransform: zeroed at construction and aligned as the
// transform's vector code expects, which every array it is handed must be.
template <typename T>
class CTransformArray
{
public:
    explicit CTransformArray(int32_t count);

    T* data() { return values.get(); }
    const T* data() const { return values.get(); }
    T& operator[](int32_t i) { return values[static_cast<size_t>(i)]; }
    const T& operator[](int32_t i) const { return values[static_cast<size_t>(i)]; }

private:
    struct Release
    {
        void operator()(T* p) const;
    };
    std::unique_ptr<T[], Release> values;
};

// The real transforms of one block length n (a power of two) for streaming
// convolution, unnormalised in both directions: forward turns n samples into
// bins 0 .. n/2 of their spectrum, inverse turns such bins back into n times
// the samples. Bins 0 and n/2 are real; the imaginary parts inverse finds
// there are ignored.
//
// The plans are made in the constructor, which may run on any thread; the
// transforms themselves neither allocate nor lock, and one object may serve
// several threads at once, each with its own arrays.
class CBlockTransform
{
public:
    explicit CBlockTransform(int32_t n);
    ~CBlockTransform();
    CBlockTransform(const CBlockTransform&) = delete;
    CBlockTransform& operator=(const CBlockTransform&) = delete;

    // x: n samples, left unchanged; X: n/2 + 1 bins.
    void forward(const CTransformArray<double>& x, CTransformArray<std::complex<double>>& X) const;
    // X: n/2 + 1 bins, overwritten as scratch; x: n samples.
    void inverse(CTransformArray<std::complex<double>>& X, CTransformArray<double>& x) const;
    // The complex transforms of n points, which take two real signals at
    // once as real and imaginary parts: z left unchanged, Z all n bins.
    void forwardComplex(const CTransformArray<std::complex<double>>& z,
                        CTransformArray<std::complex<double>>& Z) const;
    void inverseComplex(const CTransformArray<std::complex<double>>& Z,
                        CTransformArray<std::complex<double>>& z) const;

private:
    struct Plans;
    void destroyPlans();
    std::unique_ptr<Plans> plans;
};
