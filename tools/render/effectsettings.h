// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CPlugIn;
struct ControlDescriptor;

// The renderer's view of an effect's controls and factory presets: finds them
// by the names a user types, checks values against the controls' ranges and
// applies them the way the plug-in does. Works from the effect's own control
// list, so it knows every control the plug-in shows a host.
class EffectSettings
{
public:
    // One control set to a plain value in its own units.
    struct Assignment
    {
        int position;
        float plainValue;
    };

    explicit EffectSettings(CPlugIn& effect);

    int presetCount() const;
    const char* presetName(int index) const;
    // A preset by its number or its name (case ignored). Throws RenderError
    // naming the valid presets.
    int findPreset(const std::string& numberOrName) const;
    // Throws RenderError for text that is not NAME=VALUE, an unknown control
    // (naming the valid ones), a value that is not a number or an item of the
    // control, or a value outside the control's range (giving the range).
    Assignment parseAssignment(const std::string& text) const;

    // Applies a preset exactly as a host's program change does.
    static void applyPreset(CPlugIn& effect, int index);
    static void apply(CPlugIn& effect, const Assignment& assignment);

    void listPresets(std::FILE* out) const;
    void listControls(std::FILE* out) const;

private:
    std::string describeValue(const ControlDescriptor& control, double value) const;

    CPlugIn& effect;
};
