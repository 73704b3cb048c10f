// SPDX-License-Identifier: GPL-3.0-or-later
// orvex-plots: draws the magnitude responses of the 20 tone stacks and of the
// 17 circuit models of each stage, guitar and bass, as PNG files. Each curve
// is measured from the taps the effect's designers produce.
#include "effect/quarnelcontrols.h"
#include "tools/plots/qualityspectra.h"
#include "tools/plots/responsepanel.h"
#include "tools/plots/stageresponses.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// Shared by the tone-stack and stage responses and by the Quality spectra; the figure titles spell
// out "48 kHz" themselves, so a change here must be carried into those strings.
constexpr int32_t kSampleRate = 48000;
// kLowHz, kHighHz and kPoints go only to StageResponses, as the frequency range and the number of
// points of every tone-stack and stage curve.
constexpr double kLowHz = 10.0;
constexpr double kHighHz = 20000.0;
constexpr int kPoints = 400;
// Space above the panels for the title, which the Figure constructor draws at baseline y 30; every
// figure height adds this plus a 10 px bottom margin.
constexpr double kFigureTitleHeight = 44.0;

using Stage = StageResponses::Stage;
using Curve = ResponsePanel::Curve;

// Used only in the tone-stack figure, whose title describes guitar as solid blue and bass as
// dashed orange, so these colours and that text must change together.
const ResponsePanel::Colour kGuitarColour = {0.12, 0.40, 0.75};
const ResponsePanel::Colour kBassColour = {0.85, 0.35, 0.05};

// A dB range from 10 dB below the quietest curve to the 10 dB line above the
// loudest, never more than 60 dB deep.
std::pair<double, double> rangeFor(const std::vector<Curve>& curves)
{
    // Starting points that the first curve's extremes replace, unless its values lie beyond them.
    double loudest = -200.0;
    double quietest = 200.0;
    for (const Curve& curve : curves)
    {
        // Each curve needs at least one value, because the iterator from max_element and
        // min_element is dereferenced.
        loudest = std::max(loudest, *std::max_element(curve.db.begin(), curve.db.end()));
        quietest = std::min(quietest, *std::min_element(curve.db.begin(), curve.db.end()));
    }
    // The +1 leaves at least 1 dB above the loudest curve: a loudest value of 3.2 gives
    // ceil(0.42)*10 = 10, and 9.5 gives ceil(1.05)*10 = 20.
    const double high = std::ceil((loudest + 1.0) / 10.0) * 10.0;
    // With high 10, a quietest value of -37 gives floor(-3.7)*10 - 10 = -50, and the cap is also
    // -50; with -75 it gives -90, so the cap of high - 60 = -50 wins.
    const double low = std::max(high - 60.0, std::floor(quietest / 10.0) * 10.0 - 10.0);
    return {low, high};
}

// Owns one cairo image surface and its context, paints the background and title when built, and
// writes a PNG on save; copying is deleted because the destructor destroys both handles, and a
// copy would destroy them twice.
class Figure
{
public:
    // Members are initialised in declaration order, and surface is declared before cr, so
    // cairo_create receives the surface that was just made.
    Figure(int width, int height, const std::string& title)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          cr(cairo_create(surface))
    {
        cairo_set_source_rgb(cr, 0.96, 0.96, 0.95);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
        usePlotFont(cr, 19, true);
        cairo_move_to(cr, 20, 30);
        cairo_show_text(cr, title.c_str());
    }
    ~Figure()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    cairo_t* context() const { return cr; }

    bool save(const std::string& path) const
    {
        // Flushes pending drawing into the pixels before the surface is encoded.
        cairo_surface_flush(surface);
        const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        if (status != CAIRO_STATUS_SUCCESS)
        {
            std::fprintf(stderr, "orvex-plots: cannot write %s: %s\n", path.c_str(),
                         cairo_status_to_string(status));
            return false;
        }
        // On success each written path goes to stdout, one per line; a failure goes to stderr and
        // the function returns false.
        std::printf("%s\n", path.c_str());
        return true;
    }

private:
    cairo_surface_t* surface;
    cairo_t* cr;
};

// Twenty small panels, one per tone stack, guitar and bass in each.
bool plotToneStacks(const StageResponses& responses, const std::string& folder)
{
    // 5 columns by 4 rows hold 20 panels; these counts must cover kToneStackNames.size(), or later
    // panels fall below the figure's height.
    constexpr int kColumns = 5;
    constexpr int kRows = 4;
    constexpr double kPanelWidth = 380.0;
    constexpr double kPanelHeight = 270.0;
    std::vector<std::vector<Curve>> panels;
    std::vector<Curve> all;
    for (int type = 0; type < static_cast<int>(kToneStackNames.size()); ++type)
    {
        // The third argument 0 is paired with the guitar colour and 1 with the bass colour, and
        // the bass curve sets Curve's dashed flag.
        panels.push_back({{responses.magnitudeDb(Stage::ToneStack, type, 0), kGuitarColour},
                          {responses.magnitudeDb(Stage::ToneStack, type, 1), kBassColour, true}});
        // Every curve is gathered so that one dB range serves all twenty panels, which keeps their
        // scales comparable.
        all.insert(all.end(), panels.back().begin(), panels.back().end());
    }
    const auto [low, high] = rangeFor(all);
    const ResponsePanel panel(responses.frequencies(), low, high);

    // The figure is 5*380+20 = 1920 px wide and 4*270+44+10 = 1134 px high.
    Figure figure(static_cast<int>(kColumns * kPanelWidth + 20),
                  static_cast<int>(kRows * kPanelHeight + kFigureTitleHeight + 10),
                  "Tone stacks at Mids 0.5, SlopeShift 1, 48 kHz   (guitar: solid blue, bass: "
                  "dashed orange)");
    for (size_t i = 0; i < panels.size(); ++i)
    {
        // Panel i sits at column i%5 and row i/5: for i = 7, x = 10+2*380 = 770 and y = 44+270 =
        // 314.
        const double x = 10 + static_cast<double>(i % kColumns) * kPanelWidth;
        const double y = kFigureTitleHeight + static_cast<double>(i / kColumns) * kPanelHeight;
        const std::string title = std::to_string(i) + "  " + std::string(kToneStackNames[i]);
        panel.draw(figure.context(), x, y, kPanelWidth, kPanelHeight, title, panels[i]);
    }
    return figure.save(folder + "/tone-stacks.png");
}

// One figure per stage: the 17 models for guitar and for bass side by side,
// with a legend of the models.
bool plotStage(const StageResponses& responses, Stage stage, const std::string& title,
               const std::string& path)
{
    constexpr double kPanelWidth = 640.0;
    constexpr double kPanelHeight = 480.0;
    constexpr double kLegendWidth = 190.0;
    const int models = static_cast<int>(kCircuitModelNames.size());

    std::vector<Curve> guitar;
    std::vector<Curve> bass;
    for (int model = 0; model < models; ++model)
    {
        const ResponsePanel::Colour colour = ResponsePanel::paletteColour(model);
        guitar.push_back({responses.magnitudeDb(stage, model, 0), colour});
        bass.push_back({responses.magnitudeDb(stage, model, 1), colour});
    }
    // Guitar and bass curves are pooled so both panels share one dB scale.
    std::vector<Curve> all = guitar;
    all.insert(all.end(), bass.begin(), bass.end());
    const auto [low, high] = rangeFor(all);
    const ResponsePanel panel(responses.frequencies(), low, high);

    // The figure is 2*640+190+20 = 1490 px by 480+44+10 = 534 px.
    Figure figure(static_cast<int>(2 * kPanelWidth + kLegendWidth + 20),
                  static_cast<int>(kPanelHeight + kFigureTitleHeight + 10), title);
    cairo_t* cr = figure.context();
    panel.draw(cr, 10, kFigureTitleHeight, kPanelWidth, kPanelHeight, "GUITAR", guitar);
    panel.draw(cr, 10 + kPanelWidth, kFigureTitleHeight, kPanelWidth, kPanelHeight, "BASS", bass);

    // The legend starts at x 1300, just right of the bass panel, which ends at 10+2*640 = 1290.
    const double legendX = 20 + 2 * kPanelWidth;
    usePlotFont(cr, 13);
    for (int model = 0; model < models; ++model)
    {
        // Rows are 24 px apart, starting 40 px below the title: model 16 sits at y 44+40+384 =
        // 468, inside the 534 px height.
        const double y = kFigureTitleHeight + 40 + model * 24.0;
        const ResponsePanel::Colour colour = ResponsePanel::paletteColour(model);
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        cairo_set_line_width(cr, 3.0);
        // The swatch is a 24 px line raised 4 px from the text baseline, with its label starting 8
        // px after it.
        cairo_move_to(cr, legendX, y - 4);
        cairo_line_to(cr, legendX + 24, y - 4);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, legendX + 32, y);
        const std::string label = std::to_string(model) + "  " +
                                  std::string(kCircuitModelNames[static_cast<size_t>(model)]);
        cairo_show_text(cr, label.c_str());
    }
    return figure.save(path);
}

// The spectrum of a high E (1318.5 Hz, 0.3 peak) through "Hard Rock" in each
// Quality mode, one panel each: every peak off the harmonics is energy that
// folded back from above half the sample rate.
bool plotQualitySpectra(const std::string& path)
{
    constexpr double kPanelWidth = 900.0;
    constexpr double kPanelHeight = 300.0;
    // Arguments are the rate, preset index 15, the note frequency, the lowest cell at 20 Hz and
    // 1400 cells.
    const QualitySpectra spectra(kSampleRate, 15, 1318.5, 20.0, 1400);
    // Each mode's db is relative to its loudest bin, so 0 dB is always the top of the fixed range.
    const ResponsePanel panel(spectra.frequencies(), -140.0, 0.0);
    // Three panel heights, one for each of the three modes that QualitySpectra produces.
    Figure figure(static_cast<int>(kPanelWidth + 20),
                  static_cast<int>(3 * kPanelHeight + kFigureTitleHeight + 10),
                  "1318.5 Hz sine through \"Hard Rock\" at 48 kHz, per Quality mode");
    double y = kFigureTitleHeight;
    for (const QualitySpectra::Mode& mode : spectra.modes())
    {
        char title[128];
        // snprintf cuts the title at 127 characters; the ratio is negated so that a negative
        // aliasRatioDb reads as a positive "dB below".
        std::snprintf(title, sizeof title, "%s: off-harmonic energy %.1f dB below the harmonics",
                      mode.name, -mode.aliasRatioDb);
        panel.draw(figure.context(), 10, y, kPanelWidth, kPanelHeight, title,
                   {{mode.db, ResponsePanel::paletteColour(0)}});
        y += kPanelHeight;
    }
    return figure.save(path);
}

// Succeeds if the path is already a directory, or else creates only its last component, which
// mkdir requires to have an existing parent; the umask trims the 0777 mode.
bool makeFolder(const std::string& folder)
{
    struct stat status
    {
    };
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return true;
    // If the path exists but is not a directory, mkdir fails with EEXIST, and that error is
    // reported below.
    if (mkdir(folder.c_str(), 0777) == 0)
        return true;
    std::fprintf(stderr, "orvex-plots: cannot create folder %s: %s\n", folder.c_str(),
                 std::strerror(errno));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is required, and it must not start with '-'; "--help" prints the usage
    // and exits 0, while any other misuse, such as "-x" or no argument, exits 1.
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: orvex-plots FOLDER\n"
                             "Writes the magnitude responses of the tone stacks and of the\n"
                             "stage circuit models, guitar and bass, and the spectrum of a note\n"
                             "through the fuzz in each Quality mode, as PNG files into FOLDER.\n");
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 1;
    }
    const std::string folder = argv[1];
    if (!makeFolder(folder))
        return 1;

    // One StageResponses object supplies the curves for the tone-stack figure and for all four
    // stage figures.
    const StageResponses responses(kSampleRate, kLowHz, kHighHz, kPoints);
    bool written = plotToneStacks(responses, folder);
    // Each plot call comes before "&& written", so short-circuiting never skips a later figure
    // after an earlier one fails, and any single failure still makes the exit code 1.
    written =
        plotStage(responses, Stage::Input, "Input stage (IN_Model), 17 circuit models, 48 kHz",
                  folder + "/input-stage.png") &&
        written;
    written = plotStage(responses, Stage::GainStage,
                        "Gain-stage filter (GS_Model) at Gain 0.05, NORMAL, 48 kHz",
                        folder + "/gain-stage.png") &&
              written;
    written = plotStage(responses, Stage::InterStage,
                        "Inter-stage filters (ISD_Model), 17 circuit models, 48 kHz",
                        folder + "/inter-stage.png") &&
              written;
    written = plotStage(responses, Stage::Volume, "Volume stage (VS_Model) at Volume 0.25, 48 kHz",
                        folder + "/volume-stage.png") &&
              written;
    written = plotQualitySpectra(folder + "/quality-spectra.png") && written;
    // Hand back the font caches cairo filled, so leak checkers see none.
    cairo_debug_reset_static_data();
    // Called after the cairo reset, which drops cairo's references into the fontconfig state.
    FcFini();
    return written ? 0 : 1;
}
