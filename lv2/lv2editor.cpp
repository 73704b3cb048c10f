// SPDX-License-Identifier: GPL-3.0-or-later
#include "lv2/lv2editor.h"

#include "gui/resourcepath.h"
#include "vst3/processor.h"
#include "vst3/processorids.h"

#include <X11/Xlib.h>

#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string_view>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Steinberg::Vst::Duzi2ZAZ3::kBypassParamId;
using Steinberg::Vst::Duzi2ZAZ3::Processor;

namespace
{

// Scans the null-terminated array and returns the data of the first feature whose URI matches,
// which may itself be null. A null array gives null.
const void* findFeature(const LV2_Feature* const* features, const char* uri)
{
    if (features == nullptr)
        return nullptr;
    for (const LV2_Feature* const* feature = features; *feature != nullptr; ++feature)
        if ((*feature)->URI != nullptr && std::strcmp((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

// The window the editor made inside `parent`: its newest child. Xlib is only
// asked here; the editor's own connection does the drawing.
unsigned long newestChild(unsigned long parent)
{
    // A separate short-lived connection is used and closed before returning. The result is 0 when
    // the display cannot be opened, the query fails or the parent has no children.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    unsigned long child = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) != 0)
    {
        if (count > 0)
            child = children[count - 1];
        XFree(children);
    }
    XCloseDisplay(display);
    return child;
}

} // namespace

std::unique_ptr<Lv2Editor> Lv2Editor::create(const char* bundlePath, LV2UI_Write_Function write,
                                             LV2UI_Controller controller,
                                             const LV2_Feature* const* features)
{
    // Both the host's parent window and the write function are required: every edit reaches the
    // host through write.
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (parent == nullptr || write == nullptr)
        return nullptr;
    // The resource path is set only when it is still empty, so the first bundle path given in the
    // process stays in effect.
    if (bundlePath != nullptr && VSTGUI::getResourceBasePath().empty())
        VSTGUI::setResourceBasePath(std::string(bundlePath) + "/Resources");
    try
    {
        std::unique_ptr<Lv2Editor> editor(
            new Lv2Editor(write, controller,
                          static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize))));
        // On failure the unique_ptr deletes the partly opened editor. The destructor checks view
        // and parameters for null, so it copes with any stage open() reached.
        if (!editor->open(parent))
            return nullptr;
        return editor;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

Lv2Editor::Lv2Editor(LV2UI_Write_Function write, LV2UI_Controller controller,
                     const LV2UI_Resize* hostResize)
    : write(write), hostController(controller), hostResize(hostResize)
{
}

Lv2Editor::~Lv2Editor()
{
    // The view is detached from its frame before the controller that created it is terminated and
    // released.
    if (view != nullptr)
    {
        view->removed();
        view->setFrame(nullptr);
        view->release();
    }
    if (parameters != nullptr)
    {
        parameters->setComponentHandler(nullptr);
        parameters->terminate();
        parameters->release();
    }
}

bool Lv2Editor::open(void* parent)
{
    // The controller is stored before it is initialized, so the destructor also cleans it up when
    // initialize or createView fails.
    parameters = new Processor();
    if (parameters->initialize(nullptr) != kResultOk || parameters->getEffect() == nullptr)
        return false;
    layout = std::make_unique<PortLayout>(*parameters->getEffect());
    // Set before the view exists, so every edit the editor makes reaches performEdit and from
    // there the ports.
    parameters->setComponentHandler(this);
    view = parameters->createView(ViewType::kEditor);
    if (view == nullptr)
        return false;
    view->setFrame(this);
    if (view->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;
    // Read after attached, once the editor's window exists. If no child is found it stays 0, and
    // widget() returns 0.
    window = newestChild(reinterpret_cast<unsigned long>(parent));
    ViewRect size;
    // The host learns the editor's initial size only if it offers the resize feature.
    if (hostResize != nullptr && view->getSize(&size) == kResultTrue)
        hostResize->ui_resize(hostResize->handle, size.getWidth(), size.getHeight());
    return true;
}

void Lv2Editor::portEvent(uint32_t index, uint32_t size, uint32_t format, const void* buffer)
{
    // Control ports only: a float, as hosts send them.
    if (format != 0 || size != sizeof(float) || buffer == nullptr)
        return;
    const auto& ports = layout->ports();
    if (index >= ports.size())
        return;
    const float plain = *static_cast<const float*>(buffer);
    if (!std::isfinite(plain))
        return;
    const PortLayout::Port& port = ports[index];
    // Meter outputs reach the editor the same way as controls: the plain value is converted to
    // normalized and set on the parameter at the port's position.
    switch (port.kind)
    {
    case PortLayout::ControlInput:
    case PortLayout::MeterOutput:
    {
        const auto id = static_cast<ParamID>(port.position);
        parameters->setParamNormalized(id, parameters->plainParamToNormalized(id, plain));
        break;
    }
    case PortLayout::Enabled:
        // The enabled port is the inverse of bypass: 1.0 sets bypass to 0.0, and 0.0 or any
        // negative value sets it to 1.0.
        parameters->setParamNormalized(kBypassParamId, plain > 0.0f ? 0.0 : 1.0);
        break;
    default:
        break;
    }
}

int Lv2Editor::idle()
{
    // Always 0, which in the LV2 idle interface tells the host to keep the UI open.
    runLoop.idle();
    return 0;
}

int Lv2Editor::resize(int width, int height)
{
    ViewRect size(0, 0, width, height);
    // 0 when the view accepts the size, 1 otherwise.
    return view->onSize(&size) == kResultTrue ? 0 : 1;
}

void Lv2Editor::writePort(ParamID id)
{
    const ParamValue normalized = parameters->getParamNormalized(id);
    if (id == kBypassParamId)
    {
        // A normalized bypass of 1.0 is written as enabled 0.0. Any value of 0.5 or below is
        // written as 1.0.
        const float enabled = normalized > 0.5 ? 0.0f : 1.0f;
        write(hostController, PortLayout::kEnabled, sizeof enabled, 0, &enabled);
        return;
    }
    const PortLayout::Port* port = layout->portOfControl(static_cast<int32_t>(id));
    // Only control inputs are written. Meter outputs and parameters without a port are skipped.
    if (port == nullptr || port->kind != PortLayout::ControlInput)
        return;
    // Ports carry plain values, so the normalized value is converted back before the write.
    const auto plain = static_cast<float>(parameters->normalizedParamToPlain(id, normalized));
    write(hostController, port->index, sizeof plain, 0, &plain);
}

tresult PLUGIN_API Lv2Editor::resizeView(IPlugView* resized, ViewRect* newSize)
{
    if (resized != view || newSize == nullptr)
        return kInvalidArgument;
    // The host is asked first. If it refuses with a nonzero result, the view keeps its old size.
    if (hostResize != nullptr &&
        hostResize->ui_resize(hostResize->handle, newSize->getWidth(), newSize->getHeight()) != 0)
        return kResultFalse;
    return view->onSize(newSize);
}

// Gestures are not passed to the host. Only performEdit writes a port.
tresult PLUGIN_API Lv2Editor::beginEdit(ParamID)
{
    return kResultOk;
}

tresult PLUGIN_API Lv2Editor::performEdit(ParamID id, ParamValue)
{
    // The passed value is ignored: writePort reads the controller's current value itself.
    writePort(id);
    return kResultOk;
}

tresult PLUGIN_API Lv2Editor::endEdit(ParamID)
{
    return kResultOk;
}

tresult PLUGIN_API Lv2Editor::restartComponent(int32 flags)
{
    // A program chosen in the editor set every parameter: the host learns
    // each through its port.
    if ((flags & kParamValuesChanged) != 0)
        for (const PortLayout::Port& port : layout->ports())
            if (port.kind == PortLayout::ControlInput)
                writePort(static_cast<ParamID>(port.position));
    return kResultOk;
}

tresult PLUGIN_API Lv2Editor::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
    {
        *obj = static_cast<IComponentHandler*>(this);
        return kResultOk;
    }
    // The editor's window and timer find the idle run loop by asking this frame for IRunLoop.
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
        return runLoop.queryInterface(iid, obj);
    *obj = nullptr;
    return kNoInterface;
}
