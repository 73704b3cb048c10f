// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cframe.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <vector>

namespace editortest
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// Records the edits an edit controller reports to the host, in order.
class RecordingHandler : public IComponentHandler
{
public:
    struct Edit
    {
        char kind; // 'b'egin, 'p'erform, 'e'nd
        ParamID id;
        ParamValue value;
    };
    std::vector<Edit> edits;

    // The values performed on `id`, in order.
    std::vector<ParamValue> performed(ParamID id) const;
    // Whether every perform on `id` lies between a begin and an end of it.
    bool bracketed(ParamID id) const;

    tresult PLUGIN_API beginEdit(ParamID id) override;
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override;
    tresult PLUGIN_API endEdit(ParamID id) override;
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

template <class T> std::vector<T*> viewsOfType(VSTGUI::CFrame* frame)
{
    std::vector<T*> views;
    frame->getChildViewsOfType<T>(views, true);
    return views;
}

// The centre of `view` in frame coordinates.
VSTGUI::CPoint centreInFrame(const VSTGUI::CView* view);

// A plain left click (down and up) at `where`, in frame coordinates.
void click(VSTGUI::CFrame* frame, VSTGUI::CPoint where);

} // namespace editortest
