// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

// One plot of magnitude responses: log frequency across, decibels up, with
// grid, tick labels, axis titles and a title, drawn into a rectangle of a
// cairo surface.
class ResponsePanel
{
public:
    struct Colour
    {
        double r, g, b;
    };

    struct Curve
    {
        std::vector<double> db;
        Colour colour;
        bool dashed = false;
    };

    ResponsePanel(const std::vector<double>& frequencies, double dbLow, double dbHigh);

    void draw(cairo_t* cr, double x, double y, double width, double height,
              const std::string& title, const std::vector<Curve>& curves) const;

    // Colour i of a palette of well separated colours.
    static Colour paletteColour(int index);

private:
    double xOf(double frequency, double left, double width) const;
    double yOf(double db, double top, double height) const;

    const std::vector<double>& frequencies;
    double dbLow;
    double dbHigh;
};

// Sets the plots' font at a size.
void usePlotFont(cairo_t* cr, double size, bool bold = false);
