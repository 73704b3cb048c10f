// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"

#include <cstdint>
#include <memory>

namespace Steinberg
{
class IPlugFrame;
}

namespace VSTGUI
{

class IPlatformTimer;

// Sends its target kMsgTimer at a fixed interval while running. The ticks
// come from the host's event loop, reached through the host frame.
class CVSTGUITimer : public CBaseObject
{
public:
    // The tick's message; receivers compare the pointer, so it has exactly
    // one definition.
    static const IdStringPtr kMsgTimer;

    CVSTGUITimer(CBaseObject* target, uint32_t fireTime);
    ~CVSTGUITimer() override;

    // Answers false when the host frame offers no event loop.
    bool start(Steinberg::IPlugFrame* hostFrame);
    void stop();
    bool isRunning() const { return platformTimer != nullptr; }
    // Takes effect at once on a running timer.
    void setFireTime(uint32_t milliseconds);
    uint32_t getFireTime() const { return fireTime; }
    // Sends the tick to the target.
    void fire();

private:
    CBaseObject* target;
    uint32_t fireTime;
    Steinberg::IPlugFrame* hostFrame = nullptr;
    std::unique_ptr<IPlatformTimer> platformTimer;
};

} // namespace VSTGUI
