// SPDX-License-Identifier: GPL-3.0-or-later
// The view for an effect that draws its own editor.
#include "editor/cvoskcustomview.h"
#include "editor/plugineditor.h"
#include "editortestsupport.h"
#include "testeffect.h"

#include <gtest/gtest.h>

#include <set>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Duzi2ZAZ3;
using namespace editortest;

namespace
{

// Each test gets an effect that claims its own editor, a controller over it and the view the
// editor factory makes for them.
class OwnEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the view is made, because TestEffect answers the factory's kGuiHasOwnEditor
        // question from this flag.
        effect.drawsOwnEditor = true;
        controller = new TestController(effect);
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);
        controller->setComponentHandler(&handler);
        view = createPlugInEditor(controller, &effect, ViewType::kEditor);
        // Stays null when the factory made some other kind of view, which each test asserts first.
        ownView = dynamic_cast<CVoskCustomView*>(view);
    }

    void TearDown() override
    {
        // The view goes before the controller it was made for.
        if (view != nullptr)
            view->release();
        controller->terminate();
        controller->release();
    }

    TestEffect effect;
    RecordingHandler handler;
    TestController* controller = nullptr;
    IPlugView* view = nullptr;
    CVoskCustomView* ownView = nullptr;
    // Stands for the host's window handle; only passed through.
    int hostWindow = 0;
};

} // namespace

TEST_F(OwnEditor, EffectGetsTheWindowAndEveryParameterAndReportsEdits)
{
    ASSERT_NE(ownView, nullptr);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    // Before open the view reports width 100; the frame's 120 × 80 comes only from the effect's
    // reply at open.
    EXPECT_EQ(size.getWidth(), 100);

    ASSERT_TRUE(ownView->open(&hostWindow, VSTGUI::PlatformType::kX11EmbedWindowID));
    const auto opened = effect.receivedWithCode(kGuiOpenOwnEditor);
    ASSERT_EQ(opened.size(), 1u);
    // The effect is handed this very address, compared as a pointer.
    EXPECT_EQ(opened[0].record.window, &hostWindow);
    EXPECT_EQ(opened[0].record.platformType,
              static_cast<int32_t>(VSTGUI::PlatformType::kX11EmbedWindowID));
    EXPECT_EQ(opened[0].record.editor, static_cast<VSTGUIEditor*>(ownView));
    EXPECT_EQ(opened[0].record.parameterConnector, static_cast<CVSTParameterConnector*>(ownView));
    ASSERT_NE(ownView->getFrame(), nullptr);
    EXPECT_EQ(ownView->getFrame()->getWidth(), 120) << "the effect's own size";
    EXPECT_EQ(ownView->getFrame()->getHeight(), 80);

    // Every parameter's value, by id, the extra ones included.
    std::set<int32_t> ids;
    for (const ReceivedMessage& m : effect.receivedWithCode(kGuiParameterChanged))
    {
        ids.insert(m.record.parameterIndex);
        EXPECT_DOUBLE_EQ(
            m.record.parameterValue,
            controller->getParamNormalized(static_cast<ParamID>(m.record.parameterIndex)));
    }
    // Exactly the ids TestController::initialize registers, each sent once with the controller's
    // current value.
    EXPECT_EQ(ids, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 32773, 32774}));

    CVSTParameterConnector* connector = opened[0].record.parameterConnector;
    // A full edit through the connector reaches the component handler as one bracketed perform of
    // 0.25 and updates the controller.
    connector->beginEdit(1);
    connector->parameterChanged(1, 0.25f);
    connector->endEdit(1);
    EXPECT_EQ(handler.performed(1), std::vector<ParamValue>{0.25});
    EXPECT_TRUE(handler.bracketed(1));
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(1), 0.25);

    ownView->close();
    const auto closed = effect.receivedWithCode(kGuiCloseOwnEditor);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].record.window, &hostWindow);
    EXPECT_EQ(ownView->getFrame(), nullptr);
}

TEST_F(OwnEditor, RefusedOpenLeavesNothingOpen)
{
    ASSERT_NE(ownView, nullptr);
    // TestEffect then returns null for kGuiOpenOwnEditor, which open takes as a refusal, so no
    // frame is built and no parameter values are sent.
    effect.acceptsOwnEditor = false;
    EXPECT_FALSE(ownView->open(&hostWindow, VSTGUI::PlatformType::kX11EmbedWindowID));
    EXPECT_EQ(ownView->getFrame(), nullptr);
    EXPECT_TRUE(effect.receivedWithCode(kGuiParameterChanged).empty());

    // Without an effect there is nobody to open the editor, so open fails again.
    ownView->setPlugIn(nullptr);
    EXPECT_FALSE(ownView->open(&hostWindow, VSTGUI::PlatformType::kX11EmbedWindowID));
}
