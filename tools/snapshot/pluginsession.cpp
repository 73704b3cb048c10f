// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/snapshot/pluginsession.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <dlfcn.h>

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// The host side a plug-in may ask for while it initialises.
class SnapshotHost : public IHostApplication
{
public:
    tresult PLUGIN_API getName(String128 name) override
    {
        UString(name, 128).assign(u"orvex-snapshot");
        return kResultOk;
    }
    // The plug-in cannot get objects from this host: it receives a null pointer and
    // kNotImplemented.
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
    // Answers only for IHostApplication and FUnknown and hands out this same object for both.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IHostApplication::iid) ||
            FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The host is a single static object that outlives every session, so no reference count is
    // kept and both calls report 1.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

SnapshotHost host;

// A path ending in ".so" is used as given. Otherwise trailing slashes are dropped and the folder's
// stem names the module: "out/Fx.vst3/" gives "out/Fx.vst3/Contents/x86_64-linux/Fx.so".
std::string modulePathOf(const std::string& bundle)
{
    const std::string suffix = ".so";
    if (bundle.size() > suffix.size() &&
        bundle.compare(bundle.size() - suffix.size(), suffix.size(), suffix) == 0)
        return bundle;
    std::string name = bundle;
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    const auto slash = name.find_last_of('/');
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    if (const auto dot = stem.rfind(".vst3"); dot != std::string::npos)
        stem.erase(dot);
    return name + "/Contents/x86_64-linux/" + stem + ".so";
}

} // namespace

// Each step that fails records a message through fail and returns, leaving the later members null.
// The destructor undoes only what was set, and error() tells the caller.
PluginSession::PluginSession(const std::string& bundle)
{
    const std::string path = modulePathOf(bundle);
    // The module stays mapped after dlclose, as hosts keep plug-in libraries:
    // the libraries its editor draws with keep caches for the whole process.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr)
    {
        fail(std::string("cannot load ") + path + ": " + dlerror());
        return;
    }
    // Both ModuleEntry and GetPluginFactory must resolve before either is called.
    auto enter = reinterpret_cast<bool (*)(void*)>(dlsym(module, "ModuleEntry"));
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(module, "GetPluginFactory"));
    if (enter == nullptr || getFactory == nullptr)
    {
        fail(path + " is not a VST 3 module");
        return;
    }
    // entered is stored so that the destructor calls ModuleExit only after a ModuleEntry that
    // returned true.
    if (!(entered = enter(module)))
    {
        fail(path + " refused to be entered");
        return;
    }
    IPluginFactory* factory = getFactory();
    if (factory == nullptr)
    {
        fail(path + " has no class factory");
        return;
    }
    // Takes the first class in the audio-effect category that creates an IComponent; the loop
    // condition stops it as soon as one exists.
    for (int32 index = 0; index < factory->countClasses() && component == nullptr; ++index)
    {
        PClassInfo info{};
        if (factory->getClassInfo(index, &info) != kResultOk ||
            std::strcmp(info.category, kVstAudioEffectClass) != 0)
            continue;
        void* object = nullptr;
        if (factory->createInstance(info.cid, IComponent::iid, &object) == kResultOk)
            component = static_cast<IComponent*>(object);
    }
    factory->release();
    if (component == nullptr)
    {
        fail(path + " offers no audio effect");
        return;
    }
    // When initialize fails, the component is released without terminate and set to null, so the
    // destructor does not touch it again.
    if (component->initialize(&host) != kResultOk)
    {
        component->release();
        component = nullptr;
        fail("the effect did not initialise");
        return;
    }
    // The effect is its own edit controller; a split one is not supported.
    void* object = nullptr;
    // A successful queryInterface counts a reference on the returned controller, which the
    // destructor releases. If it fails, the initialised component stays set, so the destructor
    // still terminates and releases it.
    if (component->queryInterface(IEditController::iid, &object) != kResultOk)
    {
        fail("the effect has no edit controller of its own");
        return;
    }
    editController = static_cast<IEditController*>(object);
}

// Undoes construction in reverse: the controller reference, then the component terminated and
// released, then ModuleExit, then dlclose.
PluginSession::~PluginSession()
{
    if (editController != nullptr)
        editController->release();
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
    if (entered)
    {
        if (auto exit = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit")))
            exit();
    }
    if (module != nullptr)
        dlclose(module);
}

// Returns false so that callers can report and return in one statement: return fail(...).
bool PluginSession::fail(const std::string& message)
{
    failure = message;
    return false;
}

// Uses the first parameter flagged as a program change. Its stepCount + 1 presets are spread
// evenly over 0 to 1: with 10 presets (stepCount 9), index 3 becomes 3/9, about 0.333.
bool PluginSession::selectPreset(int index)
{
    if (editController == nullptr)
        return false;
    for (int32 i = 0; i < editController->getParameterCount(); ++i)
    {
        ParameterInfo info{};
        if (editController->getParameterInfo(i, info) != kResultOk ||
            (info.flags & ParameterInfo::kIsProgramChange) == 0)
            continue;
        if (index < 0 || index > info.stepCount)
            return fail("preset " + std::to_string(index) + " is not in the list of " +
                        std::to_string(info.stepCount + 1));
        // A stepCount of 0 means a single preset, which is set at 0 without dividing by zero.
        const ParamValue value =
            info.stepCount > 0 ? static_cast<double>(index) / info.stepCount : 0.0;
        editController->setParamNormalized(info.id, value);
        return true;
    }
    return fail("the effect has no program list");
}
