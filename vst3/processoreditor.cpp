// SPDX-License-Identifier: GPL-3.0-or-later
// Processor's editor: the view it gives the host and its answers as the
// delegate of the editor built from the UI description.
#include "vst3/processor.h"

#include "editor/customviewfactory.h"
#include "editor/plugineditor.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

IPlugView* PLUGIN_API Processor::createView(FIDString name)
try
{
    return createPlugInEditor(this, effect.get(), name, &editorZoom);
}
catch (...)
{
    // An editor that cannot be built is no editor.
    return nullptr;
}

VSTGUI::CView* Processor::createCustomView(VSTGUI::UTF8StringPtr name,
                                           const VSTGUI::UIAttributes& attributes,
                                           const VSTGUI::IUIDescription* description,
                                           VSTGUI::VST3Editor*)
{
    return CustomViewFactory(effect.get(), this, editorMessage)
        .createCustomView(name, attributes, description);
}

VSTGUI::IController* Processor::createSubController(VSTGUI::UTF8StringPtr name,
                                                    const VSTGUI::IUIDescription* description,
                                                    VSTGUI::VST3Editor* editor)
{
    return CustomViewFactory(effect.get(), this, editorMessage)
        .createSubController(name, description, editor);
}

void Processor::didOpen(VSTGUI::VST3Editor* editor)
{
    if (editor != nullptr)
        editorOpened();
}

void Processor::willClose(VSTGUI::VST3Editor*)
{
    editorClosing();
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
