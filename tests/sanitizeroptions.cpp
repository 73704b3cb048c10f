// SPDX-License-Identifier: GPL-3.0-or-later
// Leak checking for the toolkit's and the editor's tests. Two libraries they
// draw with allocate a block once per process and never free it; neither
// grows with use, and neither is an object the toolkit or the editor owns:
// - fontconfig keeps parts of the configuration it reads on first use;
// - cairo's X11 back end keeps a small block from the first paint to a window.
// The second is recognised by cairo_paint on the allocating stack, which the
// fast unwinder cannot see through cairo's frames, hence the full unwinding.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:cairo_paint\n";
}
#endif
