// SPDX-License-Identifier: GPL-3.0-or-later
// What a host reads before it creates anything: the module's exports, the
// factory and its one class.
#include "testhost.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace testhost;

// Each of the five names must resolve in the loaded module, and the two loader hooks are then
// called through a no-argument, bool-returning pointer and must both return true.
TEST(HostFactory, ModuleExportsTheEntryPoints)
{
    for (const char* name : {"GetPluginFactory", "InitDll", "ExitDll", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(Module::get().symbol(name), nullptr) << name;
    for (const char* name : {"InitDll", "ExitDll"})
        EXPECT_TRUE(reinterpret_cast<bool (*)()>(Module::get().symbol(name))()) << name;
    // The implementation stays hidden.
    EXPECT_EQ(Module::get().symbol("_ZN9Steinberg3Vst9Duzi2ZAZ39ProcessorC1Ev"), nullptr);
}

TEST(HostFactory, OneFactoryWhileReferencedThenANewOne)
{
    IPluginFactory* first = Module::get().getFactory();
    IPluginFactory* second = Module::get().getFactory();
    ASSERT_NE(first, nullptr);
    // Both requests return the same object and each adds a reference, so the extra addRef below
    // reports 3; the three releases then balance all three references exactly.
    EXPECT_EQ(first, second);
    // Three references: the two requests, and one more taken here.
    EXPECT_EQ(first->addRef(), 3u);
    first->release();
    second->release();
    first->release();
    // The last release cleared the module's pointer: a new factory answers.
    IPluginFactory* third = Module::get().getFactory();
    // A factory must be available again after the count reached zero, still counting one class;
    // this third reference is released at the end like the others.
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->countClasses(), 1);
    third->release();
}

TEST(HostFactory, DescribesTheVendorAndTheDistortionClass)
{
    IPluginFactory* factory = Module::get().getFactory();
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Pelmora");
    EXPECT_STREQ(info.email, "Orvex 0.0.1.0");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    ASSERT_EQ(factory->countClasses(), 1);
    IPluginFactory2* factory2 = nullptr;
    // The query hands out a reference of its own, released through factory2 at the end besides the
    // one getFactory gave.
    ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)),
              kResultOk);
    PClassInfo2 classInfo;
    ASSERT_EQ(factory2->getClassInfo2(0, &classInfo), kResultOk);
    EXPECT_STREQ(classInfo.category, "Audio Module Class");
    EXPECT_STREQ(classInfo.name, "Orvex");
    EXPECT_STREQ(classInfo.subCategories, "Fx|Distortion");
    EXPECT_STREQ(classInfo.vendor, "");
    EXPECT_STREQ(classInfo.version, "0.0.1.0");
    EXPECT_STREQ(classInfo.sdkVersion, "VST 3.6.6");
    EXPECT_EQ(classInfo.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(classInfo.classFlags, 0u);
    // Text fields are zero-padded to their full size.
    for (size_t k = std::strlen(classInfo.name); k < sizeof classInfo.name; ++k)
        ASSERT_EQ(classInfo.name[k], 0) << k;
    // Index 1 is one past the only class, so the lookup is rejected as an invalid argument.
    EXPECT_EQ(factory2->getClassInfo2(1, &classInfo), kInvalidArgument);
    factory2->release();
    factory->release();
}

TEST(HostFactory, CreatesIndependentComponentsByClassId)
{
    TUID cid;
    pluginClassId(cid);
    IPluginFactory* factory = Module::get().getFactory();
    void* first = nullptr;
    void* second = nullptr;
    // Two creations with the same class id but different interface ids must give two separate
    // objects, each released to zero below.
    ASSERT_EQ(factory->createInstance(cid, IAudioProcessor::iid, &first), kResultOk);
    ASSERT_EQ(factory->createInstance(cid, IComponent::iid, &second), kResultOk);
    EXPECT_NE(first, second);

    // One object answers the processor, controller, unit and MIDI-mapping
    // interfaces, each query adding a reference.
    auto* processor = static_cast<IAudioProcessor*>(first);
    // Each successful query adds a reference that is released at once, so the processor's count is
    // back to one and its release below returns 0.
    for (const FUID* iid : {&IEditController::iid, &IUnitInfo::iid, &IMidiMapping::iid,
                            &IComponent::iid, &IConnectionPoint::iid})
    {
        void* other = nullptr;
        ASSERT_EQ(processor->queryInterface(iid->toTUID(), &other), kResultOk);
        static_cast<FUnknown*>(other)->release();
    }
    EXPECT_EQ(processor->release(), 0u);
    EXPECT_EQ(static_cast<IComponent*>(second)->release(), 0u);

    TUID unknown = {};
    // The out pointer is seeded with a non-null value so the test can see that a failed creation
    // writes null into it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_NE(factory->createInstance(unknown, IComponent::iid, &none), kResultOk);
    EXPECT_EQ(none, nullptr);
    factory->release();
}
