// SPDX-License-Identifier: GPL-3.0-or-later
#include "facepainter.h"

#include "drawing.h"

#include <algorithm>
#include <cmath>

namespace orvex::bitmaps {
namespace {

const Color kPanelTop = Color::hex(0x32352f);
const Color kPanelBottom = Color::hex(0x1b1d19);
const Color kOlive = Color::hex(0xb2c929);  // the legends' colour
const std::string kProductName = "Orvex";
const std::string kTagline = "FUZZ FOR GUITAR & BASS";

// Point sizes of the editor's built-in fonts, to measure legends with.
double fontSize(const std::string& font) {
    // Names are matched exactly; any other value, including an empty attribute, is measured at 12
    // points.
    if (font == "~ NormalFontVeryBig")
        return 18;
    if (font == "~ NormalFontBig")
        return 14;
    if (font == "~ NormalFontSmall")
        return 11;
    if (font == "~ NormalFontSmaller")
        return 10;
    return 12;
}

bool contains(const Rect& r, double x, double y) {
    // The comparisons are inclusive, so a point on a frame's edge counts as inside.
    return x >= r.x && x <= r.right() && y >= r.y && y <= r.bottom();
}

// A powder-coated hammertone: two octaves of smooth noise shade the paint.
void applyHammertone(cairo_surface_t* surface) {
    // Every pixel of the whole surface has its colour channels multiplied by a shade of 1 plus two
    // octaves of noise, a broad one with a 7-unit period weighing 0.07 and a finer 2.5-unit one
    // weighing 0.04, so the shade stays within about 0.89 to 1.11; alpha is kept. It is run right
    // after the base paint so nothing drawn later is shaded.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    // The noise is laid out in units, so the finish looks alike at every resolution.
    double scale = 1, unusedY = 1;
    cairo_surface_get_device_scale(surface, &scale, &unusedY);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // Dividing by the device scale turns pixels into units: at scale 2 pixel 14 samples
            // the noise at unit 7, the same spot as pixel 7 at scale 1.
            const double u = x / scale, v = y / scale;
            const double shade = 1.0 + 0.07 * valueNoise(u / 7.0, v / 7.0, 11) + 0.04 * valueNoise(u / 2.5, v / 2.5, 12);
            const std::uint32_t pixel = row[x];
            std::uint32_t out = pixel & 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const double channel = ((pixel >> shift) & 0xff) * shade;
                // Shades above 1 can push a channel past a byte, so results are clamped: 240 ×
                // 1.11 ≈ 266 becomes 255.
                out |= static_cast<std::uint32_t>(std::clamp(std::lround(channel), 0l, 255l)) << shift;
            }
            row[x] = out;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// An engraved line: a dark cut with a faint lit lip below and right of it.
void strokeEngraved(cairo_t* cr, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, 0.8, 0.8);
    setColor(cr, Color::hex(0xffffff), alpha * 0.18);
    // The faint light stroke goes down first with stroke_preserve so the same path remains for the
    // dark cut stroked over it, which consumes the path.
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    setColor(cr, Color::hex(0x000000), alpha);
    cairo_stroke(cr);
}

// A shallow recess: shaded from its upper left edge, lit along the lower right.
void fillRecess(cairo_t* cr, const Rect& r, double radius, double depth) {
    // The floor is filled with a vertical black gradient from 0.42 to 0.22 of `depth`; the edge is
    // then stroked half a unit inside so its 1-unit line sits on pixel centres, dark at the upper
    // left and faintly white at the lower right. Callers pass depth 0.6 for switch plates and 1.0
    // for menus.
    roundedRectangle(cr, r.x, r.y, r.width, r.height, radius);
    cairo_pattern_t* floor = cairo_pattern_create_linear(r.x, r.y, r.x, r.bottom());
    addStop(floor, 0, Color::hex(0x000000), 0.42 * depth);
    addStop(floor, 1, Color::hex(0x000000), 0.22 * depth);
    fillWith(cr, floor);

    cairo_set_line_width(cr, 1.0);
    roundedRectangle(cr, r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1, radius);
    cairo_pattern_t* edge = cairo_pattern_create_linear(r.x, r.y, r.right(), r.bottom());
    addStop(edge, 0, Color::hex(0x000000), 0.7 * depth);
    addStop(edge, 0.5, Color::hex(0x000000), 0.2 * depth);
    addStop(edge, 1, Color::hex(0xffffff), 0.16 * depth);
    cairo_set_source(cr, edge);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);
}

}  // namespace

FacePainter::FacePainter(const UiLayout& layout, int width, int height)
    : layout_(layout), width_(width), height_(height) {}

std::vector<const PlacedView*> FacePainter::legendsOf(const PlacedView& control) const {
    std::vector<const PlacedView*> legends;
    for (const auto* label : layout_.viewsOfClass("CTextLabel")) {
        // Labels without a title or whose centre is more than 4 units to either side of the
        // control's centre are never legends.
        if (label->attribute("title").empty() || std::abs(label->frame.centerX() - control.frame.centerX()) > 4)
            continue;
        // Taking the larger of the two signed distances gives the real gap on whichever side the
        // label lies, and a negative value when the label overlaps the control. Example: a label
        // at y = 100 under a control whose visible bottom is 90 has gap 10 and counts; one at y =
        // 120 has gap 30 and does not.
        const double gap = std::max(label->frame.y - control.visible.bottom(), control.visible.y - label->frame.bottom());
        if (gap <= 16)
            legends.push_back(label);
    }
    return legends;
}

Rect FacePainter::nameArea() const {
    // top rises to the bottom of the lowest knob, bottom falls to the top of the highest switch
    // legend; with no knobs top stays 0, and with no switch legends bottom stays at the full
    // height.
    double top = 0, bottom = height_, left = 0;
    for (const auto* knob : layout_.viewsOfClass("CAnimKnob"))
        top = std::max(top, knob->visible.bottom());
    for (const auto* button : layout_.viewsOfClass("COnOffButton"))
        for (const auto* legend : legendsOf(*button))
            bottom = std::min(bottom, legend->frame.y);
    // Only the menus beside the band push the name to the right.
    for (const auto* menu : layout_.viewsOfClass("COptionMenu"))
        if (menu->frame.y < bottom && menu->frame.bottom() > top)
            left = std::max(left, menu->frame.right());
    const double margin = 6;
    // The left, top and bottom edges are inset by one margin and the right edge by two: with width
    // 400 and a menu ending at 100 the area runs from x 106 to 388.
    return {left + margin, top + margin, width_ - left - 3 * margin, bottom - top - 2 * margin};
}

void FacePainter::paintEnclosure(cairo_t* cr, cairo_surface_t* surface) const {
    // The gradient runs from the top left to a point 0.35 of the width across the bottom edge, so
    // the paint darkens mostly downwards.
    cairo_pattern_t* paint = cairo_pattern_create_linear(0, 0, width_ * 0.35, height_);
    addStop(paint, 0, kPanelTop);
    addStop(paint, 1, kPanelBottom);
    cairo_rectangle(cr, 0, 0, width_, height_);
    fillWith(cr, paint);
    // The hammertone rewrites every pixel, so it must come before the sheen, bevel, lines and
    // screws, or those would be shaded too.
    applyHammertone(surface);

    // A broad soft reflection across the upper half of the lid.
    cairo_pattern_t* sheen = cairo_pattern_create_radial(width_ * 0.3, height_ * 0.18, 10, width_ * 0.3, height_ * 0.18,
                                                         width_ * 0.85);
    addStop(sheen, 0, Color::hex(0xffffff), 0.07);
    addStop(sheen, 1, Color::hex(0xffffff), 0.0);
    cairo_rectangle(cr, 0, 0, width_, height_);
    fillWith(cr, sheen);

    // Rounded, bevelled edge of the enclosure: lit top and left, shaded
    // bottom and right, with a dark outline against the host's window.
    const double w = width_, h = height_;
    cairo_set_line_width(cr, 2.0);
    // The 2-unit bevel is stroked 2 units in, and the 1-unit outline at 0.5 so it covers exactly
    // the outermost pixel row at scale 1.
    roundedRectangle(cr, 2, 2, w - 4, h - 4, 8);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 0, w, h);
    addStop(bevel, 0, Color::hex(0xffffff), 0.22);
    addStop(bevel, 0.5, Color::hex(0xffffff), 0.03);
    addStop(bevel, 1, Color::hex(0x000000), 0.45);
    cairo_set_source(cr, bevel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    setColor(cr, Color::hex(0x080907));
    cairo_stroke(cr);

    // Engraved border line and an olive pinstripe just inside it.
    cairo_set_line_width(cr, 1.0);
    roundedRectangle(cr, 6.5, 6.5, w - 13, h - 13, 7);
    strokeEngraved(cr, 0.75);
    roundedRectangle(cr, 9.5, 9.5, w - 19, h - 19, 5);
    setColor(cr, kOlive, 0.18);
    cairo_stroke(cr);

    const double inset = 15;
    // With an inset of 15 the screws sit inside the pinstripe, which runs at 9.5 units from the
    // edge.
    drawCornerScrews(cr, w, h, inset, 4.2, {20, 65, 40, 5});
}

void FacePainter::paintKnobScale(cairo_t* cr, const PlacedView& knob) const {
    const double cx = knob.frame.centerX(), cy = knob.frame.centerY();
    const double radius = std::min(knob.frame.width, knob.frame.height) / 2;
    // Angles are parsed from attribute text in degrees; strtod yields 0 for text that is not a
    // number.
    const double start = std::strtod(knob.attribute("angle-start").c_str(), nullptr);
    const double range = std::strtod(knob.attribute("angle-range").c_str(), nullptr);

    // The knob sits in a shallow turned well.
    cairo_pattern_t* well = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    addStop(well, 0, Color::hex(0x000000), 0.55);
    addStop(well, 1, Color::hex(0xffffff), 0.10);
    cairo_set_line_width(cr, 1.2);
    // The well's ring is stroked just inside the knob's radius, dark at the upper left and light
    // at the lower right.
    cairo_arc(cr, cx, cy, radius * 0.97, 0, 2 * kPi);
    cairo_set_source(cr, well);
    cairo_stroke(cr);
    cairo_pattern_destroy(well);

    // Scale marks leave out what the title label covers.
    const auto legends = legendsOf(knob);
    // A mark is skipped when either of its ends falls inside a legend's frame grown by 1 unit.
    auto hidden = [&](double x, double y) {
        return std::any_of(legends.begin(), legends.end(),
                           [&](const PlacedView* l) { return contains(l->frame.inflated(1), x, y); });
    };
    const int marks = 11;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < marks; ++i) {
        const double a = radians(start + range * i / (marks - 1));
        // Eleven marks split the range into tenths; the first, middle (i = 5) and last are major,
        // reaching 5.2 units past the rim instead of 3.8 and drawn wider. Example: start 135 and
        // range 270 put marks every 27°, with majors at 135°, 270° and 405°.
        const bool major = i == 0 || i == marks - 1 || i == marks / 2;
        const double inner = radius + 1.8, outer = radius + (major ? 5.2 : 3.8);
        const double x0 = cx + inner * std::cos(a), y0 = cy + inner * std::sin(a);
        const double x1 = cx + outer * std::cos(a), y1 = cy + outer * std::sin(a);
        if (hidden(x0, y0) || hidden(x1, y1))
            continue;
        cairo_set_line_width(cr, major ? 1.6 : 1.1);
        // A dark copy offset 0.6 units down and right is stroked first so each light mark appears
        // to throw a shadow.
        cairo_move_to(cr, x0 + 0.6, y0 + 0.6);
        cairo_line_to(cr, x1 + 0.6, y1 + 0.6);
        setColor(cr, Color::hex(0x000000), 0.6);
        cairo_stroke(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setColor(cr, Color::hex(0xe8e6da), major ? 0.85 : 0.55);
        cairo_stroke(cr);
    }
}

void FacePainter::paintSwitchPlate(cairo_t* cr, const PlacedView& button) const {
    Rect plate = button.visible;
    cairo_save(cr);
    // The plate grows to cover each legend: its text advance in that legend's own font, plus 6
    // units on each side, centred on the legend's frame centre, and the frame's full height.
    for (const auto* legend : legendsOf(button)) {
        selectFont(cr, fontSize(legend->attribute("font")), false);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, legend->attribute("title").c_str(), &extents);
        const double half = extents.x_advance / 2 + 6;
        const double top = std::min(plate.y, legend->frame.y), bottom = std::max(plate.bottom(), legend->frame.bottom());
        const double left = std::min(plate.x, legend->frame.centerX() - half);
        const double right = std::max(plate.right(), legend->frame.centerX() + half);
        plate = {left, top, right - left, bottom - top};
    }
    // save/restore drops the font chosen for measuring, leaving the context's earlier font in
    // place.
    cairo_restore(cr);
    fillRecess(cr, plate.inflated(1), 5, 0.6);
}

void FacePainter::paintMenuRecess(cairo_t* cr, const PlacedView& menu) const {
    const double radius = std::strtod(menu.attribute("round-rect-radius").c_str(), nullptr);
    // The corner radius grows by the same 3 units as the frame, so the recess's corners stay
    // concentric with the menu's.
    fillRecess(cr, menu.frame.inflated(3), radius + 3, 1.0);

    // A menu carries no legend of its own: name it on the panel below.
    const std::string& tag = menu.attribute("control-tag");
    // Two known tags get fixed captions; any other tag is shown as it stands.
    const std::string legend = tag == "TS_Type" ? "TONE STACK" : tag == "Quality" ? "QUALITY" : tag;
    selectFont(cr, 7.5, true);
    showSpacedText(cr, legend, menu.frame.centerX(), menu.frame.bottom() + 13, 1.2);
    setColor(cr, kOlive, 0.75);
    cairo_fill(cr);
}

void FacePainter::paintName(cairo_t* cr) const {
    const Rect area = nameArea();
    // Example: an area 30 units tall gives size 28.5, letter spacing 1.71 and a baseline 10.26
    // below the area's centre; areas taller than about 37.9 stay at 36.
    const double size = std::min(area.height * 0.95, 36.0);
    selectFont(cr, size, true);
    const double spacing = size * 0.06;
    const double baseline = area.centerY() + size * 0.36;
    const double cx = area.centerX();

    // Embossed lettering: a dark shadow below, a lit edge above, then the
    // brushed metal face of the letters.
    showSpacedText(cr, kProductName, cx + 1.0, baseline + 1.5, spacing);
    setColor(cr, Color::hex(0x000000), 0.7);
    cairo_fill(cr);
    showSpacedText(cr, kProductName, cx - 0.5, baseline - 0.7, spacing);
    setColor(cr, Color::hex(0xffffff), 0.35);
    cairo_fill(cr);
    showSpacedText(cr, kProductName, cx, baseline, spacing);
    // The metal gradient spans from 0.75 of the size above the baseline down to the baseline,
    // darkening sharply between stops 0.45 and 0.55.
    cairo_pattern_t* metal = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
    addStop(metal, 0, Color::hex(0xf4f6e4));
    addStop(metal, 0.45, Color::hex(0xc9cfb0));
    addStop(metal, 0.55, Color::hex(0x9da47f));
    addStop(metal, 1, Color::hex(0xd8ddbf));
    fillWith(cr, metal);

    // An olive rule under the name, as long as the name is wide.
    const double width = spacedTextWidth(cr, kProductName, spacing);
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, cx - width / 2, baseline + size * 0.2);
    cairo_line_to(cr, cx + width / 2, baseline + size * 0.2);
    setColor(cr, kOlive, 0.8);
    cairo_stroke(cr);
}

void FacePainter::paintTagline(cairo_t* cr) const {
    // Centred in the band above the first row of controls.
    double firstRow = height_;
    // firstRow becomes the highest visible top of any view that is not a container; with no such
    // view it stays at the full height.
    for (const auto& view : layout_.views())
        if (view.className != "CViewContainer")
            firstRow = std::min(firstRow, view.visible.y);
    const double top = 10;  // inside the pinstripe
    selectFont(cr, 8, true);
    // Example: with the first row at y 50 the baseline lands at (10 + 50) / 2 + 3 = 33.
    const double baseline = (top + firstRow) / 2 + 3;
    showSpacedText(cr, kTagline, width_ / 2.0 + 0.6, baseline + 0.8, 2.2);
    setColor(cr, Color::hex(0x000000), 0.6);
    cairo_fill(cr);
    showSpacedText(cr, kTagline, width_ / 2.0, baseline, 2.2);
    setColor(cr, kOlive, 0.7);
    cairo_fill(cr);
}

std::unique_ptr<Canvas> FacePainter::paint() const {
    // Layers go bottom to top: the enclosure first because its hammertone rewrites every pixel,
    // then the menu recesses, switch plates and knob scales, then the name and tagline; the grain,
    // with a fixed seed, goes over the whole face last so repeated runs give identical images.
    auto canvas = std::make_unique<Canvas>(width_, height_);
    cairo_t* cr = canvas->context();
    paintEnclosure(cr, canvas->surface());
    for (const auto* menu : layout_.viewsOfClass("COptionMenu"))
        paintMenuRecess(cr, *menu);
    for (const auto* button : layout_.viewsOfClass("COnOffButton"))
        paintSwitchPlate(cr, *button);
    for (const auto* knob : layout_.viewsOfClass("CAnimKnob"))
        paintKnobScale(cr, *knob);
    paintName(cr);
    paintTagline(cr);
    addGrain(canvas->surface(), 0, 0, width_, height_, 0.018, 3);
    return canvas;
}

}  // namespace orvex::bitmaps
