// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the SDK's class factory.
#include "vst3/sdk/pluginfactory.h"

#include <cstring>

namespace Steinberg {

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

CPluginFactory::~CPluginFactory() = default;

// Classes are appended in call order, and that order is the index that countClasses and the
// getClassInfo calls use. Duplicate class IDs are not rejected; createInstance picks the first
// registered match.
bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context)
{
    if (!info || !createFunction)
        return false;
    classes.push_back(RegisteredClass{*info, createFunction, context});
    return true;
}

// The index queries share this bounds check. For example, -1, or any index equal to countClasses()
// or above, gives null, which each caller turns into kInvalidArgument.
const CPluginFactory::RegisteredClass* CPluginFactory::findClass(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(classes.size()))
        return nullptr;
    return &classes[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = factoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(classes.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const RegisteredClass* entry = findClass(index);
    if (!entry || !info)
        return kInvalidArgument;
    // The shorter PClassInfo is filled field by field from the stored PClassInfo2, copying each
    // fixed-size array whole; the extended fields have no place in this structure.
    std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
    info->cardinality = entry->info.cardinality;
    std::memcpy(info->category, entry->info.category, sizeof(info->category));
    std::memcpy(info->name, entry->info.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const RegisteredClass* entry = findClass(index);
    if (!entry || !info)
        return kInvalidArgument;
    *info = entry->info;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const RegisteredClass* entry = findClass(index);
    if (!entry || !info)
        return kInvalidArgument;
    // fromAscii converts the stored single-byte strings into the wide-character form the Unicode
    // query returns.
    info->fromAscii(entry->info);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    // The out pointer is cleared before the other checks, so every later failure leaves the caller
    // holding null.
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    // The class ID is compared as 16 raw bytes, and the first matching entry decides the outcome;
    // later entries are never tried.
    for (const RegisteredClass& entry : classes)
    {
        if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0)
            continue;
        FUnknown* instance = nullptr;
        try
        {
            instance = entry.createFunction(entry.context);
        }
        catch (...)
        {
            // A creation function that throws has created nothing the host
            // could use; the exception stays here.
        }
        // Both a null return and a thrown exception from the creation function end up here.
        if (!instance)
            return kOutOfMemory;
        // The creation reference is traded for the one queryInterface adds.
        tresult result = instance->queryInterface(iid, obj);
        // If the creation function returns one reference and queryInterface adds one, the count
        // goes from 1 to 2 and back to 1, which the caller now owns. If queryInterface fails, this
        // release drops the count to zero.
        instance->release();
        if (result != kResultOk)
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/)
{
    // Components receive their host context through IPluginBase::initialize;
    // the factory itself has no use for one.
    return kNotImplemented;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // All four IDs are answered with the same pointer, because IPluginFactory3 derives from the
    // other three interfaces.
    if (FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        // The reference is added before the pointer goes out, because the caller owns what
        // queryInterface returns.
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return ++referenceCount;
}

uint32 PLUGIN_API CPluginFactory::release()
{
    uint32 remaining = 0;
    {
        // The lock is taken only when clearPointerOnRelease has supplied a mutex. Otherwise the
        // unique_lock stays empty and guards nothing.
        std::unique_lock<std::mutex> lock;
        if (pointerMutex != nullptr)
            lock = std::unique_lock<std::mutex>(*pointerMutex);
        // The count is decremented and the pointer cleared under one lock, so the module cannot
        // hand out this factory between the count reaching zero and the pointer being cleared.
        remaining = --referenceCount;
        // The pointer is cleared only while it still names this object; a newer factory already
        // stored there stays.
        if (remaining == 0 && factoryPointer != nullptr && *factoryPointer == this)
            *factoryPointer = nullptr;
    }
    // Deletion comes after the lock's scope ends, so the mutex is released before the destructor
    // runs. The return value is a local, so returning does not read the deleted object.
    if (remaining == 0)
        delete this;
    return remaining;
}

} // namespace Steinberg
