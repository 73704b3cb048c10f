// SPDX-License-Identifier: GPL-3.0-or-later
// orvex-snapshot: draws the editor of a built Orvex bundle into a PNG, as a
// host would show it, without opening a window.
#include "editor/ieditorsnapshot.h"
#include "tools/snapshot/pluginsession.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Steinberg;

namespace
{

// Returns 2, so a usage mistake has a different exit status from the failures in main, which
// return 1.
int usage()
{
    std::fprintf(stderr, "usage: orvex-snapshot [--preset INDEX] [--scale S] BUNDLE OUTPUT.png\n"
                         "  BUNDLE   the Orvex.vst3 folder or the module inside it\n"
                         "  --preset the factory preset to show, from 0 (default: the defaults)\n"
                         "  --scale  the editor's zoom, 1 to 3 (default: 1)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int preset = -1;
    double scale = 1.0;
    std::string bundle;
    std::string output;
    // Options and operands may come in any order: the first plain argument is the bundle, the
    // second the output, and a third is an error.
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // A word is taken as an option only when a value follows it; as the last argument,
        // "--preset" falls through and is taken as a file name.
        if (argument == "--preset" && i + 1 < argc)
        {
            char* end = nullptr;
            preset = static_cast<int>(std::strtol(argv[++i], &end, 10));
            // end is checked so that "3x" or an empty value is rejected instead of being read as 3
            // or 0.
            if (end == argv[i] || *end != '\0')
                return usage();
        }
        else if (argument == "--scale" && i + 1 < argc)
        {
            char* end = nullptr;
            scale = std::strtod(argv[++i], &end);
            // The editor's zooms: anything else is a mistake worth saying.
            if (end == argv[i] || *end != '\0' || !(scale >= 1.0 && scale <= 3.0))
                return usage();
        }
        else if (bundle.empty())
            bundle = argument;
        else if (output.empty())
            output = argument;
        else
            return usage();
    }
    if (bundle.empty() || output.empty())
        return usage();

    PluginSession session(bundle);
    if (!session.error().empty())
    {
        std::fprintf(stderr, "orvex-snapshot: %s\n", session.error().c_str());
        return 1;
    }
    // -1 means no --preset was given, so the editor shows the effect's defaults.
    if (preset >= 0 && !session.selectPreset(preset))
    {
        std::fprintf(stderr, "orvex-snapshot: %s\n", session.error().c_str());
        return 1;
    }
    IPlugView* view = session.controller()->createView(Vst::ViewType::kEditor);
    if (view == nullptr)
    {
        std::fprintf(stderr, "orvex-snapshot: the effect shows no editor\n");
        return 1;
    }
    // FUnknownPtr asks the view for the snapshot interface and is null when the view lacks it,
    // which counts as a failed write below.
    FUnknownPtr<Vst::Duzi2ZAZ3::IEditorSnapshot> snapshot(view);
    const bool written =
        snapshot && snapshot->writeSnapshotAtScale(output.c_str(), scale) == kResultOk;
    // The view is released here, before session is destroyed at the end of main and unloads the
    // module the view's code lives in.
    view->release();
    if (!written)
    {
        std::fprintf(stderr, "orvex-snapshot: cannot draw the editor into %s\n", output.c_str());
        return 1;
    }
    return 0;
}
