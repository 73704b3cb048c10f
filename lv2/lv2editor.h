// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lv2/idlerunloop.h"
#include "lv2/portlayout.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <lv2/ui/ui.h>

#include <memory>
#include <string>

namespace Steinberg::Vst::Duzi2ZAZ3
{
class Processor;
}

// The editor as an LV2 UI. It talks to the plug-in only through its ports,
// so it works in any host and never touches the DSP instance: the editor is
// the one the VST 3 plug-in shows, bound by tag to the parameters of a
// controller of its own, whose parameter changes it writes to the ports
// (plain values) and whose parameters it sets from the ports the host
// reports. The editor's window is embedded in the host's ui:parent and its
// window events and timer run on the host's idle calls.
class Lv2Editor final : public Steinberg::IPlugFrame, public Steinberg::Vst::IComponentHandler
{
public:
    // Null when the host gives no parent window or the editor cannot open
    // there.
    static std::unique_ptr<Lv2Editor> create(const char* bundlePath, LV2UI_Write_Function write,
                                             LV2UI_Controller controller,
                                             const LV2_Feature* const* features);
    ~Lv2Editor();
    Lv2Editor(const Lv2Editor&) = delete;
    Lv2Editor& operator=(const Lv2Editor&) = delete;

    // The editor's own X11 window inside the host's parent.
    LV2UI_Widget widget() const { return reinterpret_cast<LV2UI_Widget>(window); }

    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // Serves the window's events and the editor's timer.
    int idle();
    // The host resized the editor's window.
    int resize(int width, int height);

    // IPlugFrame
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override;
    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue normalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    // Owned by the LV2 UI handle, not reference counted.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Lv2Editor(LV2UI_Write_Function write, LV2UI_Controller controller,
              const LV2UI_Resize* hostResize);

    bool open(void* parent);
    // Writes the port of parameter `id` from the controller's value.
    void writePort(Steinberg::Vst::ParamID id);

    LV2UI_Write_Function write;
    LV2UI_Controller hostController;
    const LV2UI_Resize* hostResize;
    IdleRunLoop runLoop;
    Steinberg::Vst::Duzi2ZAZ3::Processor* parameters = nullptr;
    std::unique_ptr<PortLayout> layout;
    Steinberg::IPlugView* view = nullptr;
    unsigned long window = 0;
};
