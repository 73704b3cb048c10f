// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hot loops are compiled once for AVX-512, once for AVX2 with FMA and once
// for plain x86-64, and the loader picks the widest the processor has, so the
// plug-in runs on any x86-64. ThreadSanitizer builds get the plain version
// only: the loader's choice runs before the sanitizer's runtime is set up and
// crashes it.
//
// ORVEX_DISPATCH_* clones one function body for each. Where the body must
// differ per instruction set (a loop written for one vector width), write
// one function per set under ORVEX_VERSION_* with the same name and
// signature, the AVX-512 and AVX2 ones inside #if ORVEX_DISPATCH_VERSIONS.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define ORVEX_DISPATCH_AVX512_AVX2                                                                 \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#define ORVEX_DISPATCH_AVX2 __attribute__((target_clones("arch=x86-64-v3", "default")))
#define ORVEX_DISPATCH_VERSIONS 1
#define ORVEX_VERSION_AVX512 __attribute__((target("arch=x86-64-v4")))
#define ORVEX_VERSION_AVX2 __attribute__((target("arch=x86-64-v3")))
#define ORVEX_VERSION_DEFAULT __attribute__((target("default")))
#else
#define ORVEX_DISPATCH_AVX512_AVX2
#define ORVEX_DISPATCH_AVX2
#define ORVEX_DISPATCH_VERSIONS 0
#define ORVEX_VERSION_DEFAULT
#endif
