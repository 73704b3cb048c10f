// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/guiviewmessage.h"
#include "framework/plugin.h"
#include "gui/ccolor.h"
#include "gui/vst3editordelegate.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <string>
#include <vector>

namespace editortest
{

// What an effect received in one handleEditorRequest call, with its texts
// and colours copied while they were valid.
struct ReceivedMessage
{
    GuiViewMessage record;
    std::string customViewName;
    std::string bitmapFile;
    std::string handleBitmapFile;
    std::string offBitmapFile;
    std::string orientation;
    bool hasBackColor = false;
    VSTGUI::CColor backColor;
    bool hasFrameColor = false;
    VSTGUI::CColor frameColor;
    bool hasFontColor = false;
};

// A small effect with what the custom views read: a units control
// ("Attack", units " msec\t"), a "Drive" that moves "Attack" along with it, a
// metered "Level" and a "Mode". It records its editor requests, supplies a
// view for the custom-view name "EffectScope" and, when asked to, an editor
// of its own.
class TestEffect : public CPlugIn
{
public:
    enum : uint32_t
    {
        kAttack = 0,
        kDrive = 1,
        kLevel = 2,
        kMode = 3,
    };

    TestEffect();

    bool collectDependentUpdates(uint32_t controlId, float plainValue, ControlList& updates,
                                 bool loadingPreset) override;
    void* handleEditorRequest(GuiViewMessage* message) override;

    std::vector<ReceivedMessage> received;
    // The requests of one code.
    std::vector<ReceivedMessage> receivedWithCode(uint32_t code) const;
    int dependencyQuestions = 0;
    VSTGUI::CView* suppliedView = nullptr;
    bool drawsOwnEditor = false;
    bool acceptsOwnEditor = true;

private:
    float attack = 350.0f;
    float drive = 0.0f;
    float level = 0.0f;
    uint32_t mode = 0;
};

// An edit controller serving TestEffect with one parameter per tag of the
// test description, and the editor delegate the plug-in's Processor is,
// answering through the same factory.
class TestController : public Steinberg::Vst::EditController, public VSTGUI::VST3EditorDelegate
{
public:
    explicit TestController(TestEffect& effect);

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    VSTGUI::CView* createCustomView(VSTGUI::UTF8StringPtr name,
                                    const VSTGUI::UIAttributes& attributes,
                                    const VSTGUI::IUIDescription* description,
                                    VSTGUI::VST3Editor* editor) override;
    VSTGUI::IController* createSubController(VSTGUI::UTF8StringPtr name,
                                             const VSTGUI::IUIDescription* description,
                                             VSTGUI::VST3Editor* editor) override;

private:
    TestEffect& effect;
    GuiViewMessage message{};
};

} // namespace editortest
