// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plots/responsepanel.h"

#include <algorithm>
#include <cmath>

namespace
{

// Space inside the panel's rectangle for the labels around the plot area.
constexpr double kLeftMargin = 62.0;
// The four margins are subtracted in draw to leave the plot area inside each panel's rectangle.
constexpr double kRightMargin = 14.0;
constexpr double kTopMargin = 30.0;
constexpr double kBottomMargin = 46.0;

// Seventeen entries; paletteColour wraps with modulo, so index 17 reuses entry 0.
constexpr ResponsePanel::Colour kPalette[] = {
    {0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17}, {0.84, 0.15, 0.16},
    {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.50, 0.50, 0.50},
    {0.74, 0.74, 0.13}, {0.09, 0.75, 0.81}, {0.00, 0.20, 0.55}, {0.70, 0.30, 0.00},
    {0.00, 0.45, 0.30}, {0.55, 0.00, 0.25}, {0.30, 0.15, 0.55}, {0.95, 0.75, 0.10},
    {0.10, 0.10, 0.10},
};

// Truncates toward zero, which suits the 1-2-5 tick values: 20000 gives "20k", 2000 gives "2k" and
// 500 gives "500".
std::string frequencyLabel(double hz)
{
    if (hz >= 1000.0)
        return std::to_string(static_cast<int>(hz / 1000.0)) + "k";
    return std::to_string(static_cast<int>(hz));
}

void showCentred(cairo_t* cr, const std::string& text, double x, double y)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centres the ink rather than the advance: the start is moved left by half the ink width and
    // by the bearing.
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y);
    cairo_show_text(cr, text.c_str());
}

void showRightAligned(cairo_t* cr, const std::string& text, double x, double y)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Places the right edge of the ink at x.
    cairo_move_to(cr, x - extents.width - extents.x_bearing, y);
    cairo_show_text(cr, text.c_str());
}

} // namespace

void usePlotFont(cairo_t* cr, double size, bool bold)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

ResponsePanel::Colour ResponsePanel::paletteColour(int index)
{
    // The index must not be negative, because % keeps the sign of its left operand.
    return kPalette[index % static_cast<int>(std::size(kPalette))];
}

// Only a reference to frequencies is kept, so the vector passed in must outlive the panel.
ResponsePanel::ResponsePanel(const std::vector<double>& frequencies, double dbLow, double dbHigh)
    : frequencies(frequencies), dbLow(dbLow), dbHigh(dbHigh)
{
}

double ResponsePanel::xOf(double frequency, double left, double width) const
{
    // The first frequency maps to left and the last to left+width: on 10 to 20000 Hz, 1000 Hz
    // lands (3-1)/(4.301-1), or about 0.61, of the way across.
    const double low = std::log10(frequencies.front());
    const double high = std::log10(frequencies.back());
    return left + (std::log10(frequency) - low) / (high - low) * width;
}

double ResponsePanel::yOf(double db, double top, double height) const
{
    // dbHigh maps to the top and dbLow to the bottom.
    return top + (dbHigh - db) / (dbHigh - dbLow) * height;
}

void ResponsePanel::draw(cairo_t* cr, double x, double y, double width, double height,
                         const std::string& title, const std::vector<Curve>& curves) const
{
    const double left = x + kLeftMargin;
    const double top = y + kTopMargin;
    const double plotWidth = width - kLeftMargin - kRightMargin;
    const double plotHeight = height - kTopMargin - kBottomMargin;

    // Pairs with the cairo_restore at the end, so colour, font, line width, dash and clip changes
    // do not leak to the caller.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left, top, plotWidth, plotHeight);
    cairo_fill(cr);

    // Grid: every 1-2-5 step of each decade lightly, decades and every
    // 10 dB darker, with their labels.
    cairo_set_line_width(cr, 1.0);
    usePlotFont(cr, 12);
    // Tries steps 1 to 9 of each decade from 1 Hz up to the last frequency and skips those outside
    // the range; for 10 to 20000 Hz the last lines drawn are 10000 and 20000.
    for (double decade = 1.0; decade <= frequencies.back(); decade *= 10.0)
        for (int step = 1; step < 10; ++step)
        {
            const double f = decade * step;
            if (f < frequencies.front() || f > frequencies.back())
                continue;
            // Rounding and then adding 0.5 centres the 1 px line on a pixel column, so it is drawn
            // sharp.
            const double gx = std::round(xOf(f, left, plotWidth)) + 0.5;
            const double shade = step == 1 ? 0.72 : 0.9;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_move_to(cr, gx, top);
            cairo_line_to(cr, gx, top + plotHeight);
            cairo_stroke(cr);
            if (step == 1 || step == 2 || step == 5)
            {
                cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
                showCentred(cr, frequencyLabel(f), gx, top + plotHeight + 16);
            }
        }
    // Starts at the first multiple of 10 at or above dbLow; the 0 dB line is drawn darker than the
    // rest.
    for (double db = std::ceil(dbLow / 10.0) * 10.0; db <= dbHigh; db += 10.0)
    {
        const double gy = std::round(yOf(db, top, plotHeight)) + 0.5;
        const double shade = db == 0.0 ? 0.5 : 0.82;
        cairo_set_source_rgb(cr, shade, shade, shade);
        cairo_move_to(cr, left, gy);
        cairo_line_to(cr, left + plotWidth, gy);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        // The 4 px drop roughly centres the digits vertically on their line.
        showRightAligned(cr, std::to_string(static_cast<int>(db)), left - 6, gy + 4);
    }

    // Axis titles and the panel's title.
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    showCentred(cr, "frequency (Hz)", left + plotWidth / 2, top + plotHeight + 36);
    cairo_save(cr);
    // The label is rotated to run upward, then shifted back half its width so that it centres on
    // the plot's middle.
    cairo_move_to(cr, x + 16, top + plotHeight / 2);
    cairo_rotate(cr, -M_PI / 2);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "magnitude (dB)", &extents);
    cairo_rel_move_to(cr, -extents.width / 2, 0);
    cairo_show_text(cr, "magnitude (dB)");
    cairo_restore(cr);
    usePlotFont(cr, 14, true);
    showCentred(cr, title, left + plotWidth / 2, y + 20);

    // The curves, clipped to the plot area.
    cairo_rectangle(cr, left, top, plotWidth, plotHeight);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Curve& curve : curves)
    {
        const double dash[] = {7.0, 4.0};
        // A dash count of 0 turns dashing off for solid curves.
        cairo_set_dash(cr, dash, curve.dashed ? 2 : 0, 0.0);
        cairo_set_source_rgb(cr, curve.colour.r, curve.colour.g, curve.colour.b);
        // curve.db is indexed by position in frequencies, so each curve needs at least as many
        // values as there are frequencies.
        for (size_t i = 0; i < frequencies.size(); ++i)
        {
            const double px = xOf(frequencies[i], left, plotWidth);
            // Values are clamped to 20 dB beyond the range, so extreme values such as the log of a
            // near-zero peak become coordinates just outside the plot, which the clip hides.
            const double py =
                yOf(std::clamp(curve.db[i], dbLow - 20.0, dbHigh + 20.0), top, plotHeight);
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_stroke(cr);
    }
    // The clip is cleared first so that the frame around the plot area is not clipped.
    cairo_reset_clip(cr);

    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    // Inset by half a pixel so the 1 px frame falls on whole pixels inside the plot area.
    cairo_rectangle(cr, left + 0.5, top + 0.5, plotWidth - 1, plotHeight - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}
