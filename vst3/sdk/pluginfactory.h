// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the SDK's class factory.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Steinberg {

/** The module's class factory: answers the factory and class information a
    host reads before creating anything, and creates instances by class ID.

    Reference counted; it deletes itself when the count drops to zero and, if
    the module handed it the address of its factory pointer, clears that
    pointer first so that the next request builds a new factory. */
class CPluginFactory : public IPluginFactory3
{
public:
    /** Creates a new instance; returns it with one reference, or null. */
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();

    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    /** Adds a class; false when the information or the function is missing. */
    bool registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context = nullptr);

    /** The module's factory pointer, cleared (if it still points here) when the last reference
        goes. `pointerMutex` guards the pointer: the module hands the factory out under it and
        the last release clears the pointer under it, so nobody can take a reference to a
        factory that is being deleted. */
    void clearPointerOnRelease(CPluginFactory** factoryPointer, std::mutex& pointerMutex)
    {
        this->factoryPointer = factoryPointer;
        this->pointerMutex = &pointerMutex;
    }

    // IPluginFactory
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
    int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) SMTG_OVERRIDE;
    // IPluginFactory2
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;
    // IPluginFactory3
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
    tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

    // FUnknown
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE;
    uint32 PLUGIN_API release() SMTG_OVERRIDE;

private:
    struct RegisteredClass
    {
        PClassInfo2 info;
        CreateFunction createFunction;
        void* context;
    };

    const RegisteredClass* findClass(int32 index) const;

    PFactoryInfo factoryInfo;
    std::vector<RegisteredClass> classes;
    std::atomic<uint32> referenceCount{1};
    CPluginFactory** factoryPointer = nullptr;
    std::mutex* pointerMutex = nullptr;
};

} // namespace Steinberg
