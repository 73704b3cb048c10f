// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cvstguitimer.h"

#include "gui/iplatformframe.h"

namespace VSTGUI
{

const IdStringPtr CVSTGUITimer::kMsgTimer = "timer fired";

CVSTGUITimer::CVSTGUITimer(CBaseObject* target, uint32_t fireTime)
    : target(target), fireTime(fireTime)
{
}

CVSTGUITimer::~CVSTGUITimer() = default;

bool CVSTGUITimer::start(Steinberg::IPlugFrame* frame)
{
    // Stopping first drops any platform timer still running, so a second start replaces the ticks
    // instead of adding to them.
    stop();
    hostFrame = frame;
    platformTimer = createPlatformTimer([this] { fire(); }, fireTime, hostFrame);
    return platformTimer != nullptr;
}

void CVSTGUITimer::stop()
{
    platformTimer.reset();
}

void CVSTGUITimer::setFireTime(uint32_t milliseconds)
{
    fireTime = milliseconds;
    // A running timer is restarted with the saved host frame so the new interval applies; a
    // stopped one only keeps the interval for its next start.
    if (isRunning())
        start(hostFrame);
}

void CVSTGUITimer::fire()
{
    // The target may stop or delete the timer while handling the tick.
    remember();
    target->notify(this, kMsgTimer);
    forget();
}

} // namespace VSTGUI
