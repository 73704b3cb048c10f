// SPDX-License-Identifier: GPL-3.0-or-later
// Leak checking for the VST 2 test host. fontconfig, which the plug-in's
// editor draws text with, keeps parts of the configuration it reads on first
// use for the whole process; that block is not the plug-in's to free.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
