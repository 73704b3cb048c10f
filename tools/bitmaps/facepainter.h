// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas.h"
#include "uilayout.h"

#include <memory>
#include <vector>

namespace orvex::bitmaps {

// The pedal's face: the enclosure, the product name and, under every control
// of the layout, what belongs on the panel around it (knob scales, switch
// plates, the menu's recess and caption). Everything is placed from the
// layout, so the face follows the description when a control moves.
class FacePainter {
public:
    FacePainter(const UiLayout& layout, int width, int height);

    std::unique_ptr<Canvas> paint() const;

private:
    // The labels that name a control: centred on it and touching or just
    // above or below it.
    std::vector<const PlacedView*> legendsOf(const PlacedView& control) const;
    // Where the product name goes: right of the menu, between the lowest
    // knob and the highest switch legend.
    Rect nameArea() const;

    void paintEnclosure(cairo_t* cr, cairo_surface_t* surface) const;
    void paintKnobScale(cairo_t* cr, const PlacedView& knob) const;
    void paintSwitchPlate(cairo_t* cr, const PlacedView& button) const;
    void paintMenuRecess(cairo_t* cr, const PlacedView& menu) const;
    void paintName(cairo_t* cr) const;
    void paintTagline(cairo_t* cr) const;

    const UiLayout& layout_;
    int width_, height_;
};

}  // namespace orvex::bitmaps
