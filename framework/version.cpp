// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/version.h"

namespace orvex {

const char* versionString()
{
    return ORVEX_VERSION_STRING;
}

} // namespace orvex
