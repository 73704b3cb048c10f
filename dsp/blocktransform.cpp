// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/blocktransform.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>
#include <new>

using Complex = std::complex<double>;

namespace
{

// FFTW's planner keeps process-wide state, and a host may load other
// plug-ins that plan with the same library on other threads. Switching the
// library to its own planner lock once covers every planner call in the
// process, ours and theirs.
void makePlannerThreadSafe()
{
    static std::once_flag once;
    std::call_once(once, [] { fftw_make_planner_thread_safe(); });
}

fftw_complex* asFftw(Complex* X) { return reinterpret_cast<fftw_complex*>(X); }
const fftw_complex* asFftw(const Complex* X) { return reinterpret_cast<const fftw_complex*>(X); }

} // namespace

template <typename T>
CTransformArray<T>::CTransformArray(int32_t count)
{
    const size_t bytes = static_cast<size_t>(count) * sizeof(T);
    void* memory = fftw_malloc(bytes);
    if (memory == nullptr)
        throw std::bad_alloc();
    std::memset(memory, 0, bytes);
    values.reset(static_cast<T*>(memory));
}

template <typename T>
void CTransformArray<T>::Release::operator()(T* p) const
{
    fftw_free(p);
}

template class CTransformArray<double>;
template class CTransformArray<Complex>;

struct CBlockTransform::Plans
{
    fftw_plan forward;
    fftw_plan inverse;
    fftw_plan forwardComplex;
    fftw_plan inverseComplex;
};

CBlockTransform::CBlockTransform(int32_t n) : plans(std::make_unique<Plans>())
{
    makePlannerThreadSafe();
    // The planner needs arrays of the alignment the transforms will see.
    // FFTW_ESTIMATE plans without trial runs, so the arrays stay untouched
    // and the same plan is chosen on every run.
    CTransformArray<double> x(n);
    CTransformArray<Complex> X(n / 2 + 1);
    plans->forward = fftw_plan_dft_r2c_1d(n, x.data(), asFftw(X.data()), FFTW_ESTIMATE);
    plans->inverse = fftw_plan_dft_c2r_1d(n, asFftw(X.data()), x.data(),
                                          FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    CTransformArray<Complex> z(n);
    CTransformArray<Complex> Z(n);
    plans->forwardComplex =
        fftw_plan_dft_1d(n, asFftw(z.data()), asFftw(Z.data()), FFTW_FORWARD, FFTW_ESTIMATE);
    plans->inverseComplex =
        fftw_plan_dft_1d(n, asFftw(Z.data()), asFftw(z.data()), FFTW_BACKWARD, FFTW_ESTIMATE);
    if (plans->forward == nullptr || plans->inverse == nullptr ||
        plans->forwardComplex == nullptr || plans->inverseComplex == nullptr)
    {
        destroyPlans();
        throw std::bad_alloc();
    }
}

CBlockTransform::~CBlockTransform() { destroyPlans(); }

void CBlockTransform::destroyPlans()
{
    for (fftw_plan plan :
         {plans->forward, plans->inverse, plans->forwardComplex, plans->inverseComplex})
        if (plan != nullptr)
            fftw_destroy_plan(plan);
}

void CBlockTransform::forward(const CTransformArray<double>& x, CTransformArray<Complex>& X) const
{
    // An out-of-place real-to-complex transform leaves its input as it is.
    fftw_execute_dft_r2c(plans->forward, const_cast<double*>(x.data()), asFftw(X.data()));
}

void CBlockTransform::inverse(CTransformArray<Complex>& X, CTransformArray<double>& x) const
{
    fftw_execute_dft_c2r(plans->inverse, asFftw(X.data()), x.data());
}

void CBlockTransform::forwardComplex(const CTransformArray<Complex>& z,
                                     CTransformArray<Complex>& Z) const
{
    // Out of place, a complex transform leaves its input as it is.
    fftw_execute_dft(plans->forwardComplex, const_cast<fftw_complex*>(asFftw(z.data())),
                     asFftw(Z.data()));
}

void CBlockTransform::inverseComplex(const CTransformArray<Complex>& Z,
                                     CTransformArray<Complex>& z) const
{
    fftw_execute_dft(plans->inverseComplex, const_cast<fftw_complex*>(asFftw(Z.data())),
                     asFftw(z.data()));
}
