// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 UI entry point: the descriptor's functions forward to Lv2Editor.
#include "lv2/lv2editor.h"
#include "lv2/orvexuris.h"

#include <cstring>

namespace
{

// The handle is the pointer that instantiate released from its unique_ptr, cast back. cleanup
// deletes it, so every other function reaches an editor that is still alive.
Lv2Editor* editor(LV2UI_Handle handle)
{
    return static_cast<Lv2Editor*>(handle);
}

// No exception may leave a function the host calls: each answers its
// failure value instead.

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features)
try
{
    // A null URI, or any URI other than kPluginUri, gets no editor, so this UI only ever drives
    // that one plug-in.
    if (pluginUri == nullptr || std::strcmp(pluginUri, OrvexLv2::kPluginUri) != 0)
        return nullptr;
    // create answers null when it fails. Passing that null on tells the host the UI could not be
    // made.
    std::unique_ptr<Lv2Editor> created = Lv2Editor::create(bundlePath, write, controller, features);
    if (created == nullptr)
        return nullptr;
    // The widget is written only when the host gives somewhere to put it. Either way, ownership of
    // the editor passes to the host with release() and comes back in cleanup.
    if (widget != nullptr)
        *widget = created->widget();
    return created.release();
}
catch (...)
{
    return nullptr;
}

void cleanup(LV2UI_Handle handle)
{
    delete editor(handle);
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer)
try
{
    editor(handle)->portEvent(port, size, format, buffer);
}
catch (...)
{
    // The knob keeps what it showed; the next event from the host sets it.
}

int idle(LV2UI_Handle handle)
try
{
    // The editor's answer goes back to the host unchanged. Non-zero asks the host to close the UI,
    // as the catch below does.
    return editor(handle)->idle();
}
catch (...)
{
    return 1; // the UI asks to be closed
}

int resize(LV2UI_Feature_Handle handle, int width, int height)
try
{
    // The host calls this with the UI instance handle, not the null handle in kResizeInterface, so
    // it casts to the same editor as the other functions.
    return editor(static_cast<LV2UI_Handle>(handle))->resize(width, height);
}
catch (...)
{
    return 1;
}

uint32_t getOptions(LV2_Handle handle, LV2_Options_Option* options)
{
    // A null option array is answered with LV2_OPTIONS_ERR_UNKNOWN before the editor is touched.
    return options == nullptr ? uint32_t{LV2_OPTIONS_ERR_UNKNOWN}
                              : editor(handle)->getOptions(options);
}

uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options)
{
    return options == nullptr ? uint32_t{LV2_OPTIONS_ERR_UNKNOWN}
                              : editor(handle)->setOptions(options);
}

constexpr LV2UI_Idle_Interface kIdleInterface = {idle};
constexpr LV2_Options_Interface kOptionsInterface = {getOptions, setOptions};
constexpr LV2UI_Resize kResizeInterface = {nullptr, resize};

// Each interface is a static constant, so the pointers returned stay valid for as long as the
// library is loaded. A null or unknown URI answers null.
const void* extensionData(const char* uri)
{
    if (uri == nullptr)
        return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &kIdleInterface;
    if (std::strcmp(uri, LV2_UI__resize) == 0)
        return &kResizeInterface;
    if (std::strcmp(uri, LV2_OPTIONS__interface) == 0)
        return &kOptionsInterface;
    return nullptr;
}

constexpr LV2UI_Descriptor kDescriptor = {
    OrvexLv2::kUiUri, instantiate, cleanup, portEvent, extensionData,
};

} // namespace

// There is a single UI, so any index but 0 ends the host's enumeration.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}
