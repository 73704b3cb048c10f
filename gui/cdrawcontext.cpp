// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cdrawcontext.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <tuple>

namespace VSTGUI
{
namespace
{
// Font faces resolved through fontconfig, one per family and style, kept for
// the life of the program: resolving a face is far dearer than drawing with it.
cairo_font_face_t* fontFace(const CFontDesc& font)
{
    using Key = std::tuple<std::string, bool, bool>;
    // Faces are cached by family name, bold and italic; size is not part of the key because
    // applyFont sets it separately. Cached faces are never released.
    static std::map<Key, cairo_font_face_t*> faces;

    const bool bold = (font.getStyle() & CFontDesc::kBoldFace) != 0;
    const bool italic = (font.getStyle() & CFontDesc::kItalicFace) != 0;
    const Key key(font.getName(), bold, italic);
    if (auto found = faces.find(key); found != faces.end())
        return found->second;

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.getName().c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Configuration and default substitution fill in the pattern before matching, as fontconfig
    // expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);

    cairo_font_face_t* face = nullptr;
    if (match)
    {
        face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);
    }
    else
    {
        // No font configuration at all: cairo's own fallback still draws text.
        face = cairo_toy_font_face_create(font.getName().c_str(),
                                          italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                          bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }
    faces.emplace(key, face);
    return face;
}
} // namespace

CDrawContext::CDrawContext(cairo_t* cairo) : cairo(cairo) {}

CDrawContext::~CDrawContext()
{
    // The context owns the cairo_t it was given and destroys it.
    cairo_destroy(cairo);
}

void CDrawContext::saveGlobalState()
{
    // This context's own state and cairo's are pushed together so that a restore brings both back
    // in step.
    savedStates.push_back(state);
    cairo_save(cairo);
}

void CDrawContext::restoreGlobalState()
{
    // A restore with nothing saved does nothing, leaving both states untouched.
    if (savedStates.empty())
        return;
    state = savedStates.back();
    savedStates.pop_back();
    cairo_restore(cairo);
}

void CDrawContext::clipRect(const CRect& rect)
{
    cairo_rectangle(cairo, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_clip(cairo);
}

void CDrawContext::translate(const CPoint& offset)
{
    cairo_translate(cairo, offset.x, offset.y);
}

void CDrawContext::scale(double factor)
{
    cairo_scale(cairo, factor, factor);
}

double CDrawContext::getScaleFactor() const
{
    // Measures how long a one-unit horizontal vector is in device space; hypot keeps this right
    // under rotation, so a scale of 2 answers 2.
    double dx = 1;
    double dy = 0;
    cairo_user_to_device_distance(cairo, &dx, &dy);
    return std::hypot(dx, dy);
}

CPoint CDrawContext::snapToDevicePixel(const CPoint& point) const
{
    double x = point.x;
    double y = point.y;
    // The point goes to device space, is rounded there, and comes back: at zoom 1.5 a user x of
    // 10.1 becomes 15.15, then 15, then 10.
    cairo_user_to_device(cairo, &x, &y);
    x = std::round(x);
    y = std::round(y);
    cairo_device_to_user(cairo, &x, &y);
    return CPoint(x, y);
}

void CDrawContext::setSourceColor(const CColor& color)
{
    // Colour alpha is multiplied by the global alpha: alpha 255 with a global alpha of 0.5 gives
    // 0.5.
    cairo_set_source_rgba(cairo, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0 * state.globalAlpha);
}

void CDrawContext::fillAndStroke(CDrawStyle style)
{
    cairo_set_antialias(cairo, state.drawMode & kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT
                                                              : CAIRO_ANTIALIAS_NONE);
    if (style != kDrawStroked)
    {
        setSourceColor(state.fillColor);
        // fill_preserve keeps the path for the stroke that follows. The final new_path clears it
        // in every style, so the next shape starts empty.
        if (style == kDrawFilledAndStroked)
            cairo_fill_preserve(cairo);
        else
            cairo_fill(cairo);
    }
    if (style != kDrawFilled)
    {
        setSourceColor(state.frameColor);
        cairo_set_line_width(cairo, state.lineWidth);
        cairo_stroke(cairo);
    }
    cairo_new_path(cairo);
}

void CDrawContext::drawLine(const CPoint& start, const CPoint& end)
{
    // Lines of odd width sit on pixel centres so that they stay crisp.
    const CCoord shift = std::fmod(state.lineWidth, 2.0) == 1.0 ? 0.5 : 0.0;
    cairo_move_to(cairo, start.x + shift, start.y + shift);
    cairo_line_to(cairo, end.x + shift, end.y + shift);
    fillAndStroke(kDrawStroked);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    // A stroke stays inside the rectangle, as a frame should.
    const CCoord inset = style == kDrawFilled ? 0 : state.lineWidth / 2;
    // With line width 2 on a rectangle from 0 to 10, the stroke runs from 1 to 9, so its outer
    // edge lies on 0 and 10.
    cairo_rectangle(cairo, rect.left + inset, rect.top + inset, rect.getWidth() - 2 * inset,
                    rect.getHeight() - 2 * inset);
    fillAndStroke(style);
}

void CDrawContext::drawRoundRect(const CRect& rect, CCoord radius, CDrawStyle style)
{
    const CCoord inset = style == kDrawFilled ? 0 : state.lineWidth / 2;
    const CCoord left = rect.left + inset;
    const CCoord top = rect.top + inset;
    const CCoord right = rect.right - inset;
    const CCoord bottom = rect.bottom - inset;
    // The radius is limited to half the smaller side, and never below zero.
    const CCoord r = std::max<CCoord>(0, std::min({radius, (right - left) / 2, (bottom - top) / 2}));
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, right - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cairo, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_arc(cairo, left + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cairo, left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
    fillAndStroke(style);
}

void CDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    if (rect.isEmpty())
        return;
    // The scale turns a unit circle into the ellipse. Restoring before the stroke keeps the path
    // but drops the scale, so the line width is not stretched with it.
    cairo_save(cairo);
    cairo_translate(cairo, rect.left + rect.getWidth() / 2, rect.top + rect.getHeight() / 2);
    cairo_scale(cairo, rect.getWidth() / 2, rect.getHeight() / 2);
    cairo_arc(cairo, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cairo);
    fillAndStroke(style);
}

void CDrawContext::drawPolygon(const std::vector<CPoint>& points, CDrawStyle style)
{
    // Fewer than two points draw nothing.
    if (points.size() < 2)
        return;
    cairo_move_to(cairo, points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cairo, points[i].x, points[i].y);
    cairo_close_path(cairo);
    fillAndStroke(style);
}

void CDrawContext::applyFont()
{
    cairo_set_font_face(cairo, fontFace(*state.font));
    cairo_set_font_size(cairo, state.font->getSize());
}

CCoord CDrawContext::getStringWidth(UTF8StringPtr text)
{
    if (!text || !*text)
        return 0;
    applyFont();
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, text, &extents);
    // The advance width, not the ink extent, is used so spacing matches where the next text would
    // start.
    return extents.x_advance;
}

CCoord CDrawContext::getFontHeight()
{
    applyFont();
    cairo_font_extents_t extents;
    cairo_font_extents(cairo, &extents);
    return extents.ascent + extents.descent;
}

void CDrawContext::drawString(UTF8StringPtr text, const CRect& rect, CHoriTxtAlign align)
{
    if (!text || !*text || rect.isEmpty())
        return;
    applyFont();
    cairo_font_extents_t font;
    cairo_font_extents(cairo, &font);
    const CCoord width = getStringWidth(text);
    CCoord x = rect.left;
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - width) / 2;
    else if (align == kRightText)
        x = rect.right - width;
    // Centres the ascent-to-descent box vertically: a 20-high rectangle with ascent 12 and descent
    // 4 puts the baseline 14 below the top.
    const CCoord baseline = rect.top + (rect.getHeight() + font.ascent - font.descent) / 2;

    cairo_save(cairo);
    cairo_rectangle(cairo, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_clip(cairo);
    setSourceColor(state.fontColor);
    // The pen starts on a whole device pixel, at any zoom, so glyphs keep
    // their hinted, sharp edges.
    const CPoint pen = snapToDevicePixel(CPoint(x, baseline));
    cairo_move_to(cairo, pen.x, pen.y);
    cairo_show_text(cairo, text);
    cairo_restore(cairo);
}

} // namespace VSTGUI
