// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lv2/idlerunloop.h"
#include "lv2/portlayout.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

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
//
// Size: the host's ui:scaleFactor option (at instantiation or later through
// the options interface) is the editor's content scale, and the user's zoom
// from the face's menu resizes the editor. Either way the host learns the new
// size through its ui:resize; a host without that feature cannot follow a
// size change, so the editor refuses the user's zoom there and stays as it
// is. The zoom is not part of the plug-in's state: the UI reaches the plug-in
// through its ports only.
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
    // The options interface: the host's scale factor, read and set.
    uint32_t getOptions(LV2_Options_Option* options) const;
    uint32_t setOptions(const LV2_Options_Option* options);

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
              const LV2UI_Resize* hostResize, const LV2_URID_Map* map);

    bool open(void* parent, const LV2_Options_Option* options);
    // Whether `option` is the scale factor, read or set on this UI.
    bool isScaleFactor(const LV2_Options_Option& option) const;
    // Gives the view the host's scale (limited to the editor's range).
    void applyHostScale(float factor);
    // Writes the port of parameter `id` from the controller's value.
    void writePort(Steinberg::Vst::ParamID id);

    LV2UI_Write_Function write;
    LV2UI_Controller hostController;
    const LV2UI_Resize* hostResize;
    // Zero when the host gives no URID map: no option can be understood then.
    LV2_URID scaleFactorKey = 0;
    LV2_URID floatType = 0;
    // The scale the host asked for last, as it asked; 1 until it does.
    float hostScale = 1.0f;
    IdleRunLoop runLoop;
    Steinberg::Vst::Duzi2ZAZ3::Processor* parameters = nullptr;
    std::unique_ptr<PortLayout> layout;
    Steinberg::IPlugView* view = nullptr;
    unsigned long window = 0;
};
