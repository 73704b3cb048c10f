// SPDX-License-Identifier: GPL-3.0-or-later
#include "editortestsupport.h"

namespace editortest
{

// Filters the recorded edits down to performs on id, keeping their order.
std::vector<ParamValue> RecordingHandler::performed(ParamID id) const
{
    std::vector<ParamValue> values;
    for (const Edit& edit : edits)
        if (edit.kind == 'p' && edit.id == id)
            values.push_back(edit.value);
    return values;
}

bool RecordingHandler::bracketed(ParamID id) const
{
    // Counts open begins on id. A perform while none is open fails at once, and the result is true
    // only if every begin was ended. With no edits on id the result is true.
    int open = 0;
    for (const Edit& edit : edits)
    {
        if (edit.id != id)
            continue;
        if (edit.kind == 'b')
            ++open;
        else if (edit.kind == 'e')
            --open;
        else if (open <= 0)
            return false;
    }
    return open == 0;
}

tresult PLUGIN_API RecordingHandler::beginEdit(ParamID id)
{
    edits.push_back({'b', id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::performEdit(ParamID id, ParamValue value)
{
    edits.push_back({'p', id, value});
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::endEdit(ParamID id)
{
    edits.push_back({'e', id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::queryInterface(const TUID iid, void** obj)
{
    // Answers for IComponentHandler and FUnknown only. No reference is added, since addRef does
    // nothing.
    if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

VSTGUI::CPoint centreInFrame(const VSTGUI::CView* view)
{
    VSTGUI::CPoint centre = view->getViewSize().getCenter();
    // localToFrame converts the point in place and returns it.
    return view->localToFrame(centre);
}

void click(VSTGUI::CFrame* frame, VSTGUI::CPoint where)
{
    // Separate copies, because the frame's mouse handlers take the point by non-const reference.
    VSTGUI::CPoint down = where;
    frame->onMouseDown(down, VSTGUI::kLButton);
    VSTGUI::CPoint up = where;
    frame->onMouseUp(up, VSTGUI::kLButton);
}

} // namespace editortest
