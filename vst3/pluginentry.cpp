// SPDX-License-Identifier: GPL-3.0-or-later
// The module's exported entry points and its class factory: one class, the
// Processor. These, with VSTPluginMain, are the only symbols the module
// exports.
#include "vst3/processor.h"
#include "vst3/processorids.h"
#include "vst3/sdk/moduleentry.h"
#include "vst3/sdk/pluginfactory.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <cstring>
#include <memory>
#include <mutex>

using namespace Steinberg;

namespace
{

std::mutex factoryMutex;
// The factory clears this pointer when its last reference goes, so the next
// request builds a new one.
CPluginFactory* factory = nullptr;

PFactoryInfo factoryInfo;
PClassInfo2 classInfo;
bool factoryInfoFilled = false;
bool classInfoFilled = false;

// Copies `text` into a fixed field, zero-padded to its full size.
template <size_t Size> void setField(char8 (&field)[Size], const char* text)
{
    std::memset(field, 0, Size);
    std::strncpy(field, text, Size - 1);
}

void fillFactoryInfo()
{
    setField(factoryInfo.vendor, "Pelmora");
    setField(factoryInfo.url, "https://pelmora.example");
    // Hosts show this field; it names the product and its version.
    setField(factoryInfo.email, "Orvex 0.0.1.0");
    factoryInfo.flags = PFactoryInfo::kUnicode;
}

void fillClassInfo()
{
    classInfo = PClassInfo2{};
    std::memcpy(classInfo.cid, Vst::Duzi2ZAZ3::kProcessorClassId.data(), sizeof(TUID));
    classInfo.cardinality = PClassInfo::kManyInstances;
    setField(classInfo.category, kVstAudioEffectClass);
    setField(classInfo.name, "Orvex");
    classInfo.classFlags = 0;
    setField(classInfo.subCategories, "Fx|Distortion");
    // The vendor stays empty: hosts fall back to the factory's.
    setField(classInfo.version, "0.0.1.0");
    setField(classInfo.sdkVersion, "VST 3.6.6");
}

} // namespace

extern "C"
{

    // No exception leaves the module: a factory that cannot be built is none.
    SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
    try
    {
        std::lock_guard<std::mutex> guard(factoryMutex);
        if (factory != nullptr)
        {
            factory->addRef();
            return factory;
        }
        if (!factoryInfoFilled)
        {
            fillFactoryInfo();
            factoryInfoFilled = true;
        }
        auto built = std::make_unique<CPluginFactory>(factoryInfo);
        if (!classInfoFilled)
        {
            fillClassInfo();
            classInfoFilled = true;
        }
        built->registerClass(&classInfo, &Vst::Duzi2ZAZ3::Processor::createInstance);
        factory = built.release();
        factory->clearPointerOnRelease(&factory, factoryMutex);
        return factory;
    }
    catch (...)
    {
        return nullptr;
    }

    // The module needs no set-up or tear-down of its own.
    SMTG_EXPORT_SYMBOL bool InitDll()
    {
        return true;
    }

    SMTG_EXPORT_SYMBOL bool ExitDll()
    {
        return true;
    }

    SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
    {
        return orvex::enterModule(sharedLibraryHandle);
    }

    SMTG_EXPORT_SYMBOL bool ModuleExit()
    {
        return orvex::exitModule();
    }

} // extern "C"
