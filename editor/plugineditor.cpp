// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/plugineditor.h"

#include "editor/cvoskcustomview.h"
#include "editor/guiviewmessage.h"
#include "editor/vst3editorxt.h"
#include "framework/plugin.h"
#include "gui/resourcepath.h"
#include "gui/uidescription.h"
#include "vst3/sdk/moduleentry.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstring>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// Whether the editor read its description and found the template to show.
bool canShow(const VSTGUI::VST3Editor& editor)
{
    const VSTGUI::UIDescription* description = editor.getUIDescription();
    return description != nullptr && description->isParsed() &&
           description->hasTemplate(kEditorTemplate);
}

} // namespace

IPlugView* createPlugInEditor(EditController* controller, CPlugIn* effect, FIDString name,
                              EditorZoomSetting* zoom)
{
    // A missing effect or name, any view name other than "editor", and an effect with useEditor
    // off all give the host no view; strcmp is only reached once name is known to be non-null.
    if (effect == nullptr || name == nullptr || std::strcmp(name, ViewType::kEditor) != 0 ||
        !effect->useEditor)
        return nullptr;

    // The record starts zeroed, and only the code and the cleared result are set; the effect sets
    // result when it draws its own editor, and that decides which view is built.
    GuiViewMessage ownEditor{};
    ownEditor.code = kGuiHasOwnEditor;
    ownEditor.result = false;
    effect->handleEditorRequest(&ownEditor);
    if (ownEditor.result)
    {
        ViewRect rect(0, 0, 100, 100);
        auto* view = new CVoskCustomView(controller, &rect);
        view->setPlugIn(effect);
        return view;
    }

    // A resource base path set earlier is kept; only an unset one is pointed at the module's
    // resources.
    if (VSTGUI::getResourceBasePath().empty())
        VSTGUI::setResourceBasePath(orvex::moduleResourcesPath());
    auto* editor = new VST3EditorXT(controller, kEditorTemplate, kEditorDescription);
    // Knob mode, effect and zoom are given only to the editor that is returned; setZoomSetting may
    // change its zoom at once.
    if (canShow(*editor))
    {
        editor->setEditorKnobMode(effect->editorKnobMode);
        editor->setPlugIn(effect);
        editor->setZoomSetting(zoom);
        return editor;
    }
    // The rejected editor is released rather than deleted. The stock fallback gets no effect, knob
    // mode or zoom setting.
    editor->release();
    auto* fallback = new VSTGUI::VST3Editor(controller, kEditorTemplate, kFallbackDescription);
    if (canShow(*fallback))
        return fallback;
    fallback->release();
    // Neither description could be used, so the host gets no view.
    return nullptr;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
