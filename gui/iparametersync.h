// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace VSTGUI
{

// Something that shows edit-controller parameters in views. The editor calls
// it on every idle tick, so a parameter changed by the host (automation, a
// preset, a meter level) shows within one tick; nothing needs the SDK's
// process-wide update handler, and a host that sets parameters from another
// thread never reaches a view from there.
class IParameterSync
{
public:
    virtual ~IParameterSync() = default;
    // Brings the views up to date with the parameters' current values.
    virtual void syncParameters() = 0;
};

} // namespace VSTGUI
