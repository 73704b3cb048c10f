// SPDX-License-Identifier: GPL-3.0-or-later
// orvex-bitmaps: paints every bitmap the editor's UI descriptions name and
// writes them as PNG files, each at 1x ("knob.png") and at the finer scales
// the editor zooms to ("knob#2x.png", "knob#3x.png"). The pedal face is laid
// out from the editor's description, so its markings sit under the controls
// wherever they are.

#include "facepainter.h"
#include "knobstrip.h"
#include "panelpainter.h"
#include "switchstrip.h"
#include "uilayout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvex::bitmaps;

// Knob strips hold 80 frames over the editor's 270 degree sweep from the
// lower left (135 degrees) round to the lower right.
constexpr int kKnobFrames = 80;
constexpr double kSweepStart = 135.0, kSweepRange = 270.0;

// Pixels per unit of the copies written; 1 is the plain bitmap.
constexpr int kPixelScales[] = {1, 2, 3};

std::string fileName(const std::string& bitmap, int scale) {
    return scale == 1 ? bitmap + ".png" : bitmap + "#" + std::to_string(scale) + "x.png";
}

// Console knob: black knurled skirt under a green anodised cap, white line.
const KnobLook kGreenCapKnob{Color::hex(0x4a4c48), Color::hex(0x0c0d0c), 48, 0.9,
                             Color::hex(0x5cc46a), Color::hex(0x1c5a27), 0.6,
                             Color::hex(0xf7f7f0), 0.2, 0.86, 0.1};
// Ivory knob with fine ribs and a black line.
const KnobLook kIvoryKnob{Color::hex(0xf3efe2), Color::hex(0x9d978a), 36, 0.88,
                          Color::hex(0xfbf8ef), Color::hex(0xc4beaf), 0.66,
                          Color::hex(0x141414), 0.16, 0.84, 0.11};
// The fallback editor's knobs: graphite skirt, brushed aluminium cap, amber line.
const KnobLook kAluminiumKnob{Color::hex(0x55575a), Color::hex(0x121314), 40, 0.9,
                              Color::hex(0xe3e5e6), Color::hex(0x7c8083), 0.62,
                              Color::hex(0xffae1a), 0.18, 0.86, 0.1};

struct Bitmap {
    std::string name;
    std::function<std::unique_ptr<Canvas>()> paint;
};

std::vector<Bitmap> bitmaps(const UiLayout& editorLayout) {
    return {
        // The live editor ("vosk.uidesc").
        {"quarnel", [&] { return FacePainter(editorLayout, 307, 427).paint(); }},
        {"sslgreen", [] { return paintKnobStrip(kGreenCapKnob, 42, kKnobFrames, kSweepStart, kSweepRange); }},
        {"whitedust", [] { return paintKnobStrip(kIvoryKnob, 42, kKnobFrames, kSweepStart, kSweepRange); }},
        {"medtoggleswitch", [] { return paintToggleSwitch(42); }},
        {"medprophetbutton", [] { return paintLedPushButton(25, 35); }},
        // The fallback editor ("vstgui.uidesc").
        {"background", [] { return paintTiledPanel(360, 380, 150, 160, 150, 160); }},
        {"groupframe", [] { return paintGroupFrame(90, 110); }},
        {"knob", [] { return paintKnobStrip(kAluminiumKnob, 48, kKnobFrames, kSweepStart, kSweepRange); }},
        {"knob2", [] { return paintKnobStrip(kAluminiumKnob, 28, kKnobFrames, kSweepStart, kSweepRange); }},
        {"amberonoff", [] { return paintAmberLampButton(30); }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <editor description> <output folder>\n", argv[0]);
        return 2;
    }
    int status = 0;
    try {
        const std::filesystem::path output = argv[2];
        std::filesystem::create_directories(output);
        const UiLayout layout = UiLayout::load(argv[1], "Editor");
        for (const int scale : kPixelScales) {
            const PixelScale pixels(scale);
            for (const auto& bitmap : bitmaps(layout))
                bitmap.paint()->writePng(output / fileName(bitmap.name, scale));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvex-bitmaps: %s\n", error.what());
        status = 1;
    }
    // Release the font caches so leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
