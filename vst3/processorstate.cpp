// SPDX-License-Identifier: GPL-3.0-or-later
// Processor: saving and restoring the component state.
#include "vst3/ibstreamstate.h"
#include "vst3/processor.h"
#include "vst3/processorids.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

tresult PLUGIN_API Processor::getState(IBStream* state)
try
{
    if (effect == nullptr)
        return kResultFalse;
    EffectLockGuard guard(effectLock);
    return writeComponentState(state, *effect, bypass, editorZoom.get()) ? kResultOk : kResultFalse;
}
catch (...)
{
    return kOutOfMemory;
}

tresult PLUGIN_API Processor::setState(IBStream* state)
try
{
    if (effect == nullptr)
        return kResultFalse;
    // The whole stream is read and checked first: a short one changes
    // nothing.
    ComponentState restored;
    if (!readComponentState(state, *effect, restored))
        return kResultFalse;
    EffectLockGuard guard(effectLock);
    applyState(restored);
    return kResultOk;
}
catch (...)
{
    return kOutOfMemory;
}

void Processor::applyState(const ComponentState& state)
{
    state.applyTo(*effect);
    bypass = state.bypass;
    editorZoom.set(state.editorZoom);
}

tresult PLUGIN_API Processor::setComponentState(IBStream* state)
try
{
    if (effect == nullptr)
        return kResultFalse;
    ComponentState restored;
    if (!readComponentState(state, *effect, restored))
        return kResultFalse;

    // The host-side parameters only; the effect got the same values in
    // setState. The SDK's setter does not notify the effect.
    for (size_t position = 0; position < restored.values.size(); ++position)
    {
        const ParamID id = static_cast<ParamID>(position);
        if (Parameter* parameter = getParameterObject(id); restored.present[position] && parameter)
            EditController::setParamNormalized(id,
                                               parameter->toNormalized(restored.values[position]));
    }
    if (Parameter* parameter = getParameterObject(kBypassParamId))
        EditController::setParamNormalized(kBypassParamId,
                                           parameter->toNormalized(restored.bypass ? 1.0 : 0.0));
    if (restored.hasJoystick)
    {
        const std::pair<ParamID, float> axes[] = {{kJoystickXParamId, restored.joystickX},
                                                  {kJoystickYParamId, restored.joystickY}};
        for (const auto& [id, coordinate] : axes)
            if (Parameter* parameter = getParameterObject(id))
                EditController::setParamNormalized(id,
                                                   parameter->toNormalized(coordinate * 0.5 + 0.5));
    }
    // The same instance as setState: the zoom is kept once, for the editor.
    editorZoom.set(restored.editorZoom);
    runLinkedControlPass();
    return kResultOk;
}
catch (...)
{
    return kOutOfMemory;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
