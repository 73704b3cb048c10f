// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 entry point: the descriptor's functions forward to Lv2Plugin.
#include "lv2/lv2plugin.h"
#include "lv2/orvexuris.h"

#include <cstring>

namespace
{

Lv2Plugin* plugin(LV2_Handle instance)
{
    return static_cast<Lv2Plugin*>(instance);
}

// No exception may leave a function the host calls through the descriptor:
// those that can allocate answer their failure value instead.

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features)
try
{
    return Lv2Plugin::create(sampleRate, features).release();
}
catch (...)
{
    return nullptr;
}

void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    plugin(instance)->connectPort(port, data);
}

void activate(LV2_Handle instance)
try
{
    plugin(instance)->activate();
}
catch (...)
{
    // The effect keeps the set-up it had.
}

void run(LV2_Handle instance, uint32_t frames)
{
    plugin(instance)->run(frames);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle instance)
{
    delete plugin(instance);
}

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t, const LV2_Feature* const*)
try
{
    return plugin(instance)->save(store, handle);
}
catch (...)
{
    return LV2_STATE_ERR_UNKNOWN;
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
try
{
    return plugin(instance)->restore(retrieve, handle);
}
catch (...)
{
    return LV2_STATE_ERR_UNKNOWN;
}

const void* extensionData(const char* uri)
{
    static const LV2_State_Interface stateInterface = {save, restore};
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0)
        return &stateInterface;
    return nullptr;
}

const LV2_Descriptor descriptor = {
    OrvexLv2::kPluginUri, instantiate, connectPort,   activate, run,
    deactivate,           cleanup,     extensionData,
};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
