// SPDX-License-Identifier: GPL-3.0-or-later
// Leak checking in sanitizer builds: fontconfig, which the plug-in's editor
// draws text with, keeps parts of the configuration it reads on first use for
// the whole process; that block is neither the plug-in's nor this tool's.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
