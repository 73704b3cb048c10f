// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What the command line asks the renderer to do.
struct RenderOptions
{
    enum class Action
    {
        Render,
        RenderAllPresets,
        ListPresets,
        ListControls,
        Help,
    };

    Action action = Action::Render;
    // Empty for the built-in demo riff.
    std::string input;
    // The output file, or the folder for RenderAllPresets.
    std::string output;
    // Number or name as typed; empty for the effect's defaults.
    std::string preset;
    // NAME=VALUE texts in command-line order.
    std::vector<std::string> assignments;
    // Container of the files RenderAllPresets writes: "wav", "flac" or "aiff";
    // empty for the input's own type (WAV for the demo).
    std::string format;
    bool progress = true;

    // Throws RenderError for an unknown option, a missing argument or the
    // wrong number of file names.
    static RenderOptions parse(int argc, char** argv);
    static const char* usage();
};
