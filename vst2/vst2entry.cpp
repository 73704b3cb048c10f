// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 2 entry point: the same Processor, wrapped for VST 2 hosts.
#include "vst3/processorids.h"
#include "vst2/vst2wrapper.h"

#include "pluginterfaces/base/ipluginbase.h"

extern "C" bool InitDll();

extern "C" SMTG_EXPORT_SYMBOL AEffect* VSTPluginMain(audioMasterCallback hostCallback)
try
{
    using namespace Steinberg;
    // A host too old to answer the version request (or one that passes no
    // callback at all) cannot drive a 2.4 plug-in.
    if (!hostCallback || hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    InitDll();
    IPluginFactory* factory = GetPluginFactory();
    if (!factory)
        return nullptr;
    AEffect* effect = Vst::Vst2Wrapper::create(factory, Vst::Duzi2ZAZ3::kProcessorClassId.data(),
                                               Vst::Duzi2ZAZ3::kVst2UniqueId, hostCallback);
    // The wrapper holds the component it created, not the factory.
    factory->release();
    return effect;
}
catch (...)
{
    // Nothing here is expected to throw (the wrapper catches its own); a host
    // in C must never see an exception.
    return nullptr;
}
