// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>

// One instance of a VST 3 plug-in loaded from its bundle the way a host loads
// it: the module opened and entered, the effect class created and
// initialised. Everything is undone in reverse order on destruction.
class PluginSession
{
public:
    // `bundle` is the .vst3 folder or the module file inside it.
    explicit PluginSession(const std::string& bundle);
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    // Empty when the instance is ready, else what went wrong.
    const std::string& error() const { return failure; }
    Steinberg::Vst::IEditController* controller() const { return editController; }

    // Selects a factory preset through the program-change parameter.
    bool selectPreset(int index);

private:
    bool fail(const std::string& message);

    std::string failure;
    void* module = nullptr;
    bool entered = false;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* editController = nullptr;
};
