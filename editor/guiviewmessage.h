// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace VSTGUI
{
struct CColor;
class IControlListener;
} // namespace VSTGUI

class CVSTParameterConnector;

// Codes of the editor-side messages to the effect.
enum GuiViewMessageCode : uint32_t
{
    kGuiViewOpened = 0,
    kGuiViewClosing = 1,
    kGuiTimerPing = 2,
    kGuiCreateCustomView = 3,
    kGuiHasOwnEditor = 5,
    kGuiOpenOwnEditor = 6,
    kGuiCloseOwnEditor = 7,
    kGuiParameterChanged = 13,
};

// The record every editor-side message reaches CPlugIn::handleEditorRequest
// with. Each code uses only some fields (noted per field); the senders zero
// the record or set exactly the fields of their code. Texts, colours and
// other pointers are valid only during the handleEditorRequest call.
struct GuiViewMessage
{
    uint32_t code = 0;
    // Custom-view request: the element's custom-view name; empty text for
    // kGuiViewOpened and kGuiViewClosing.
    const char* customViewName = nullptr;
    // Custom-view request: the tag of the element's control-tag name.
    int32_t controlTag = 0;

    // Custom-view request: the view rectangle.
    int32_t left = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t backgroundOffsetX = 0;
    int32_t backgroundOffsetY = 0;
    // Bitmap file names with ".png" appended, or empty text.
    const char* bitmapFile = nullptr;
    const char* handleBitmapFile = nullptr;
    const char* offBitmapFile = nullptr;
    const char* orientation = nullptr;
    const VSTGUI::CColor* backColor = nullptr;
    const VSTGUI::CColor* frameColor = nullptr;
    const VSTGUI::CColor* fontColor = nullptr;
    int32_t frameWidth = 0;
    int32_t roundRectRadius = 0;
    bool styleNoFrame = false;
    bool styleRoundRect = false;
    int32_t heightOfOneImage = 0;
    int32_t subPixmaps = 0;
    const char* subControllerName = nullptr;

    // kGuiOpenOwnEditor: the view (a VSTGUIEditor) that opens the effect's
    // own editor; null for the other codes.
    void* editor = nullptr;
    // The platform handle of the host window the effect's own editor is
    // opened in (kGuiOpenOwnEditor) or was opened in (kGuiCloseOwnEditor).
    void* window = nullptr;
    // Custom-view request: the listener for the control-tag name, or null.
    VSTGUI::IControlListener* controlListener = nullptr;
    // kGuiOpenOwnEditor: the VSTGUI platform type of `window`.
    int32_t platformType = 0;

    // kGuiParameterChanged: a parameter id and its normalized value.
    double parameterValue = 0.0;
    int32_t parameterIndex = 0;

    int64_t reserved = 0;
    // Handle of the plug-in library (own-editor codes).
    void* moduleHandle = nullptr;
    // kGuiOpenOwnEditor: the edit interface for the effect's own editor.
    CVSTParameterConnector* parameterConnector = nullptr;

    // Cleared by the sender; for kGuiHasOwnEditor the effect sets it when it
    // supplies its own editor.
    bool result = false;
    // kGuiOpenOwnEditor: returned by the effect, the size of its own editor.
    int32_t width = 0;
    int32_t height = 0;
};
