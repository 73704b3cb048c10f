// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the SDK's Linux module entry glue.
#pragma once

#include <string>

namespace orvex {

/** The work of the exported ModuleEntry: counts the host's entries and keeps
    the library handle of the first. Always succeeds. */
bool enterModule(void* sharedLibraryHandle);

/** The work of the exported ModuleExit: false when no entry is open. The
    handle is forgotten when the last entry closes. */
bool exitModule();

/** The library handle the host passed to ModuleEntry, null outside an entry. */
void* moduleHandle();

/** Absolute path of the loaded library file with symbolic links resolved, so
    that a link in a VST 2 folder still leads into the bundle; empty if the
    loader cannot tell. */
std::string modulePath();

/** The bundle's Contents/Resources folder: the library lives in
    <bundle>/Contents/<architecture>/, the resources beside that folder. */
std::string moduleResourcesPath();

} // namespace orvex
