// SPDX-License-Identifier: GPL-3.0-or-later
// The editor redraws its whole face on every 50 ms tick. What one redraw
// costs at the zooms it offers, against the unzoomed face in the same run:
// the pixels grow with the square of the zoom, and a redraw must stay well
// inside the tick.
#include "editor/vst3editorxt.h"
#include "gui/coffscreencontext.h"
#include "gui/resourcepath.h"
#include "vst3/processor.h"

#include <benchmark/benchmark.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Duzi2ZAZ3;

namespace
{

void faceRedraw(benchmark::State& state)
{
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    VSTGUI::setResourceBasePath(ORVEX_BUNDLE_RESOURCES);
    auto* processor = new Processor;
    processor->initialize(nullptr);
    IPlugView* view = processor->createView(ViewType::kEditor);
    auto* editor = dynamic_cast<VST3EditorXT*>(view);
    if (editor == nullptr || !editor->open(nullptr, VSTGUI::PlatformType::kDefaultNative))
    {
        state.SkipWithError("the editor does not open");
        return;
    }
    VSTGUI::CFrame* frame = editor->getFrame();
    for (auto _ : state)
    {
        auto picture = frame->renderOffscreen(zoom);
        benchmark::DoNotOptimize(picture->getPixel(0, 0));
    }
    editor->close();
    view->release();
    processor->terminate();
    processor->release();
}

} // namespace

// Zoom in percent; 100 is the baseline.
BENCHMARK(faceRedraw)->Arg(100)->Arg(150)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);
