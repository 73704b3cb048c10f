// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's resources as the bundle ships them: both UI descriptions and
// the bitmaps painted for them at build time.

#include <cairo.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Root of every file these tests read: the bundle's Resources folder under the build directory
// that the ORVEX_BINARY_DIR macro names.
const fs::path kResources = fs::path(ORVEX_BINARY_DIR) / "Orvex.vst3/Contents/Resources";
// Path of the bitmap generator program. The Generator test runs it with a layout file and an
// output folder as its two arguments.
const fs::path kGenerator = ORVEX_BITMAPS;
// Used to convert between degrees and radians in pointerAngles and in the Face test.
constexpr double kPi = 3.14159265358979323846;

// --- Descriptions ----------------------------------------------------------

struct Description {
    // Owns every node. root and every element pointer taken from it, including
    // PlacedView::element, are valid only while this Description lives.
    tinyxml2::XMLDocument document;
    // Stays null when the file is missing or is not well-formed XML. Tests assert on it before any
    // use.
    const tinyxml2::XMLElement* root = nullptr;

    // Loads by file name from kResources. After a failed load, root stays null and the reason is
    // in document.ErrorStr().
    explicit Description(const std::string& name) {
        const auto file = kResources / name;
        if (document.LoadFile(file.c_str()) == tinyxml2::XML_SUCCESS)
            root = document.RootElement();
    }

    // Collects the name attribute of every `item` child of the first `section` element. For
    // example, declared("colors", "color") gives the set of colour names. An item without a name
    // adds the empty string, and a missing section gives an empty set.
    std::set<std::string> declared(const char* section, const char* item) const {
        std::set<std::string> names;
        if (const auto* s = root->FirstChildElement(section))
            for (auto* e = s->FirstChildElement(item); e; e = e->NextSiblingElement(item))
                names.insert(e->Attribute("name") ? e->Attribute("name") : "");
        return names;
    }

    // Linear search over the top-level template elements only. The two-argument Attribute returns
    // non-null just when the value matches `name`, so the first match is returned, or null if
    // there is none.
    const tinyxml2::XMLElement* findTemplate(const std::string& name) const {
        for (auto* t = root->FirstChildElement("template"); t; t = t->NextSiblingElement("template"))
            if (t->Attribute("name", name.c_str()))
                return t;
        return nullptr;
    }
};

// A missing attribute becomes the empty string, so callers can test it with empty() and
// concatenate it into messages.
std::string attribute(const tinyxml2::XMLElement& e, const char* name) {
    const char* value = e.Attribute(name);
    return value ? value : "";
}

// Parses text such as "16, 22" into {16, 22}; strtod skips the space after the comma. Text without
// a comma, including a missing attribute, yields {0, 0}, so a view without an origin sits at its
// container's corner.
std::pair<double, double> pair(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return {0, 0};
    return {std::strtod(text.c_str(), nullptr), std::strtod(text.c_str() + comma + 1, nullptr)};
}

// Every element that makes a view: the templates themselves and their views.
void forEachViewElement(const Description& d, const std::function<void(const tinyxml2::XMLElement&)>& visit) {
    // Must be a std::function to call itself. It visits an element before its direct view
    // children, depth first, and does not follow template references. A referenced template is
    // reached only as a top-level template.
    std::function<void(const tinyxml2::XMLElement&)> walk = [&](const tinyxml2::XMLElement& e) {
        visit(e);
        for (auto* child = e.FirstChildElement("view"); child; child = child->NextSiblingElement("view"))
            walk(*child);
    };
    // Each top-level template is walked once, however many views instantiate it.
    for (auto* t = d.root->FirstChildElement("template"); t; t = t->NextSiblingElement("template"))
        walk(*t);
}

// A view of the editor as placed on screen: template instances expanded and
// origins added up.
struct PlacedView {
    // The view's own class attribute, kept even when the view instantiates a template.
    std::string className;
    // x and y are absolute editor coordinates. width and height come from the size attribute and
    // are 0 when it is absent.
    double x, y, width, height;
    // Points into the Description's document, so attributes such as control-tag can be read later.
    const tinyxml2::XMLElement* element;
};

// Appends each view child of `container` with its origin offset by (x, y), then recurses into its
// content. Example: a group at 155, 100 holding a knob at 16, 22 places the knob at 171, 122.
void place(const Description& d, const tinyxml2::XMLElement& container, double x, double y, int depth,
           std::vector<PlacedView>& out) {
    // Bounds the recursion when templates instantiate each other in a cycle. An ASSERT in a void
    // function returns from this call only, and the failure is still recorded.
    ASSERT_LT(depth, 16) << "templates nested too deeply";
    for (auto* view = container.FirstChildElement("view"); view; view = view->NextSiblingElement("view")) {
        const auto [ox, oy] = pair(attribute(*view, "origin"));
        const auto [w, h] = pair(attribute(*view, "size"));
        // For a template instance, the template's children are placed inside the view instead of
        // the view's own.
        const tinyxml2::XMLElement* content = view;
        std::string className = attribute(*view, "class");
        if (const auto name = attribute(*view, "template"); !name.empty()) {
            content = d.findTemplate(name);
            // An undefined template ends this call with a failure before null could be
            // dereferenced.
            ASSERT_NE(content, nullptr) << "template \"" << name << "\" is instantiated but not defined";
        }
        // Pushed before recursing, so each container precedes its contents in the output.
        out.push_back({className, x + ox, y + oy, w, h, view});
        place(d, *content, x + ox, y + oy, depth + 1, out);
    }
}

// Flattens the Editor template into absolute positions. The Editor element itself is not included,
// and a description without one yields an empty list.
std::vector<PlacedView> editorViews(const Description& d) {
    std::vector<PlacedView> views;
    const auto* editor = d.findTemplate("Editor");
    if (editor)
        place(d, *editor, 0, 0, 0, views);
    return views;
}

// --- Bitmaps ---------------------------------------------------------------

struct Image {
    // A width of zero marks a PNG that failed to load; tests check width > 0.
    int width = 0, height = 0;
    // Row-major, width times height words in cairo's ARGB32 layout: alpha in the top byte, then
    // red, green and blue, with colour premultiplied by alpha.
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB

    // The PNG is painted onto a new ARGB32 surface, so every file ends in the same 32-bit layout
    // whatever format cairo loaded it in. An unreadable file gives an error surface and an empty
    // Image.
    static Image load(const fs::path& file) {
        Image image;
        cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                               cairo_image_surface_get_height(surface));
            cairo_t* cr = cairo_create(argb);
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            // Flushed so that all of cairo's drawing is in memory before the data pointer is read.
            cairo_surface_flush(argb);
            image.width = cairo_image_surface_get_width(argb);
            image.height = cairo_image_surface_get_height(argb);
            // The stride may exceed width times 4 because of row padding, so rows are copied one
            // by one.
            const int stride = cairo_image_surface_get_stride(argb);
            const unsigned char* data = cairo_image_surface_get_data(argb);
            for (int y = 0; y < image.height; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
                image.pixels.insert(image.pixels.end(), row, row + image.width);
            }
            cairo_surface_destroy(argb);
        }
        // Reached on both paths, including when cairo returned an error surface.
        cairo_surface_destroy(surface);
        return image;
    }

    // Precondition: x is in [0, width) and y is in [0, height). The index is y * width + x.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Brightness over black, 0 to 255: what the pixel adds to a dark panel.
    double light(int x, int y) const {
        // Luma from the premultiplied channels, so a transparent pixel counts as black. A
        // half-transparent white 0x80808080 gives 0.3*128 + 0.59*128 + 0.11*128 = 128.
        const auto p = at(x, y);
        return 0.3 * ((p >> 16) & 0xff) + 0.59 * ((p >> 8) & 0xff) + 0.11 * (p & 0xff);
    }
    // The alpha byte, 0 to 255.
    double alpha(int x, int y) const { return at(x, y) >> 24; }
};

// Fraction of a frame's pixels (rows first..last) that differ clearly
// between two frames of a strip.
double changedFraction(const Image& strip, int frameHeight, int a, int b, int firstRow, int lastRow) {
    // total counts the pixels compared: width times (lastRow - firstRow + 1).
    int changed = 0, total = 0;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < strip.width; ++x, ++total) {
            // Rows a*frameHeight+y and b*frameHeight+y are the same row within frames a and b of
            // the vertically stacked strip.
            const double dl = std::abs(strip.light(x, a * frameHeight + y) - strip.light(x, b * frameHeight + y));
            const double da = std::abs(strip.alpha(x, a * frameHeight + y) - strip.alpha(x, b * frameHeight + y));
            // A pixel counts as changed when its light or its alpha moves by more than 40 of 255.
            // Smaller shading differences are ignored.
            changed += std::max(dl, da) > 40;
        }
    return double(changed) / total;
}

// Mean difference of light and alpha between `plain` and `fine` shrunk by
// averaging `scale` x `scale` blocks, per pixel of `plain`.
double meanShrunkDifference(const Image& plain, const Image& fine, int scale) {
    // Example with scale 2: plain pixel (3, 1) is compared with the mean of fine pixels x 6..7, y
    // 2..3.
    double total = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            double light = 0, alpha = 0;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    light += fine.light(scale * x + dx, scale * y + dy);
                    alpha += fine.alpha(scale * x + dx, scale * y + dy);
                }
            const double area = scale * scale;
            // The light and alpha differences add, so each pixel contributes 0 to 510. The caller
            // requires a mean below 8.
            total += std::abs(light / area - plain.light(x, y)) + std::abs(alpha / area - plain.alpha(x, y));
        }
    // fine is read up to scale*width-1, so callers first confirm it is exactly scale times plain's
    // size, as the 2x/3x test does.
    return total / (double(plain.width) * plain.height);
}

// Direction of a knob's pointer in one frame, in degrees clockwise on
// screen from 3 o'clock, mapped to [90, 450) so a 135..405 sweep is
// continuous. The pointer is what moves: each pixel is compared with its
// median over all frames, channel by channel, so fixed light and shadow do
// not count and a coloured line on a grey cap does.
std::vector<double> pointerAngles(const Image& strip, int frameSize) {
    // Frames are square, frameSize by frameSize, stacked vertically. Any leftover rows at the
    // bottom are ignored.
    const int frames = strip.height / frameSize;
    // Falls between pixels for even sizes: 42 gives 20.5.
    const double centre = (frameSize - 1) / 2.0;
    // Starts zeroed because each channel's median is ORed in separately.
    std::vector<std::uint32_t> median(static_cast<std::size_t>(frameSize) * frameSize);
    std::vector<int> column(frames);
    for (int y = 0; y < frameSize; ++y)
        for (int x = 0; x < frameSize; ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                for (int f = 0; f < frames; ++f)
                    column[f] = (strip.at(x, f * frameSize + y) >> shift) & 0xff;
                // Puts the middle value at index frames/2 without sorting fully. With 80 frames
                // this is element 40, the upper median.
                std::nth_element(column.begin(), column.begin() + frames / 2, column.end());
                median[y * frameSize + x] |= static_cast<std::uint32_t>(column[frames / 2]) << shift;
            }
    std::vector<double> angles;
    for (int f = 0; f < frames; ++f) {
        double sx = 0, sy = 0;
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x) {
                // Squared RGBA distance from the median pixel. Pixels that look the same in most
                // frames score near zero.
                const std::uint32_t p = strip.at(x, f * frameSize + y), m = median[y * frameSize + x];
                double distance = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const double d = double((p >> shift) & 0xff) - double((m >> shift) & 0xff);
                    distance += d * d;
                }
                // Weighted by the fourth power of the distance, so the pointer's
                // strong contrast outweighs the shimmer of turning grip ridges.
                sx += distance * distance * (x - centre);
                // y counts rows downward, so atan2(sy, sx) measures clockwise on screen from 3
                // o'clock.
                sy += distance * distance * (y - centre);
            }
        // atan2 gives (-180, 180]. Adding 360 until the value is at least 90 maps -90 (top) to 270
        // and 45 (lower right) to 405, while 135 (lower left) stays.
        double degrees = std::atan2(sy, sx) * 180 / kPi;
        while (degrees < 90)
            degrees += 360;
        angles.push_back(degrees);
    }
    return angles;
}

// Reads the whole file as raw bytes, empty if it cannot be opened, so files compare exactly.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Parameterised by the description file name given in the instantiation below.
class DescriptionTest : public testing::TestWithParam<const char*> {};

TEST_P(DescriptionTest, ParsesAndDeclaresEverythingItsViewsName) {
    // Each parameter is a file name under kResources.
    const Description d(GetParam());
    ASSERT_NE(d.root, nullptr) << GetParam() << ": " << d.document.ErrorStr();
    EXPECT_STREQ(d.root->Name(), "vstgui-ui-description");
    EXPECT_STREQ(d.root->Attribute("version"), "1");

    // The editor has one fixed size: hosts must not be offered a resize.
    const auto* editor = d.findTemplate("Editor");
    ASSERT_NE(editor, nullptr);
    // Compared as attribute text, not as parsed numbers.
    EXPECT_EQ(attribute(*editor, "minSize"), attribute(*editor, "size"));
    EXPECT_EQ(attribute(*editor, "maxSize"), attribute(*editor, "size"));

    const auto tags = d.declared("control-tags", "control-tag");
    const auto bitmaps = d.declared("bitmaps", "bitmap");
    const auto colors = d.declared("colors", "color");
    const auto fonts = d.declared("fonts", "font");
    // Names starting with "~ " are accepted undeclared for fonts and colours, never for control
    // tags or bitmaps.
    auto builtIn = [](const std::string& name) { return name.rfind("~ ", 0) == 0; };
    forEachViewElement(d, [&](const tinyxml2::XMLElement& e) {
        // Identifies the view in failure messages by its name or class plus its origin.
        const std::string where = attribute(e, "name") + attribute(e, "class") + " at " + attribute(e, "origin");
        auto expectDeclared = [&](const char* key, const std::set<std::string>& names, bool allowBuiltIn) {
            const auto value = attribute(e, key);
            // An empty attribute means the view uses no such resource, so it is skipped.
            if (!value.empty() && !(allowBuiltIn && builtIn(value))) {
                EXPECT_TRUE(names.count(value)) << where << ": " << key << " \"" << value << "\" is not declared";
            }
        };
        expectDeclared("control-tag", tags, false);
        expectDeclared("bitmap", bitmaps, false);
        expectDeclared("font", fonts, true);
        for (const char* key : {"background-color", "font-color", "back-color", "frame-color", "shadow-color"})
            expectDeclared(key, colors, true);
        if (const auto name = attribute(e, "template"); !name.empty()) {
            EXPECT_NE(d.findTemplate(name), nullptr) << where << ": template \"" << name << "\" is not defined";
        }
    });
}

// Every DescriptionTest runs once for each of the two files.
INSTANTIATE_TEST_SUITE_P(BothDescriptions, DescriptionTest, testing::Values("vosk.uidesc", "vstgui.uidesc"));

TEST(EditorDescription, BindsSevenKnobsFiveButtonsAndTheMenusToTheEffectsParameters) {
    const Description d("vosk.uidesc");
    ASSERT_NE(d.root, nullptr);
    // A control's tag is its parameter id: a wrong number moves the wrong parameter.
    const char* const parameters[] = {
        "Gain",       "Push1",      "Push2",    "Push3",    "Push4",       "Volume",     "Mids",        "SlopeShift",
        "Trim",       "GuitarType", "GainfilterType", "GS_Model", "VS_Model", "StereoMono", "LeftRight",   "Circuit",
        "ISD_Model",  "IN_Model",   "TS_Type",  "Boost",    "NG2_Attack",  "NG2_Release", "NG2_Threshold", "Plus",
        "Quality"};
    // Tag number by name. A control-tag without a tag attribute reads as -1.
    std::map<std::string, int> tagOf;
    for (auto* e = d.root->FirstChildElement("control-tags")->FirstChildElement("control-tag"); e;
         e = e->NextSiblingElement("control-tag"))
        tagOf[attribute(*e, "name")] = e->IntAttribute("tag", -1);
    // The array's order is the id order: parameters[i] must carry tag i, e.g. "Volume" tag 5.
    for (int id = 0; id < 25; ++id)
        EXPECT_EQ(tagOf[parameters[id]], id) << parameters[id];

    // Bound tag names grouped by view class. editorViews expands templates, so each instance
    // counts, and the set merges repeats.
    std::map<std::string, std::set<std::string>> bound;
    for (const auto& view : editorViews(d))
        if (const auto tag = attribute(*view.element, "control-tag"); !tag.empty())
            bound[view.className].insert(tag);
    // Exact sets: an extra or missing binding for any of these classes fails.
    EXPECT_EQ(bound["CAnimKnob"], (std::set<std::string>{"Gain", "Volume", "Mids", "SlopeShift", "Trim", "Boost",
                                                          "NG2_Threshold"}));
    EXPECT_EQ(bound["COnOffButton"],
              (std::set<std::string>{"StereoMono", "LeftRight", "GuitarType", "GainfilterType", "Plus"}));
    EXPECT_EQ(bound["COptionMenu"], (std::set<std::string>{"TS_Type", "Quality"}));
}

TEST(Bitmaps, EveryBitmapADescriptionNamesIsThereWithTheSizeItsViewsNeed) {
    // The live editor's bitmaps have fixed sizes; strips stack their frames.
    const std::map<std::string, std::pair<int, int>> fixed = {{"quarnel", {307, 427}},
                                                              {"sslgreen", {42, 80 * 42}},
                                                              {"whitedust", {42, 80 * 42}},
                                                              {"medtoggleswitch", {42, 2 * 42}},
                                                              {"medprophetbutton", {25, 2 * 35}}};
    // The same fixed size table applies to both descriptions.
    for (const char* name : {"vosk.uidesc", "vstgui.uidesc"}) {
        SCOPED_TRACE(name);
        const Description d(name);
        ASSERT_NE(d.root, nullptr);
        std::map<std::string, Image> images;
        std::set<std::string> tiled;
        for (auto* b = d.root->FirstChildElement("bitmaps")->FirstChildElement("bitmap"); b;
             b = b->NextSiblingElement("bitmap")) {
            const auto bitmap = attribute(*b, "name");
            // The path attribute is relative to the Resources folder.
            const Image image = Image::load(kResources / attribute(*b, "path"));
            ASSERT_GT(image.width, 0) << attribute(*b, "path") << " is missing or unreadable";
            if (const auto it = fixed.find(bitmap); it != fixed.end()) {
                // Only names in `fixed` are checked against a fixed size here. The rest are
                // checked against their views below.
                EXPECT_EQ(std::pair(image.width, image.height), it->second) << bitmap;
            }
            if (const auto offsets = attribute(*b, "nineparttiled-offsets"); !offsets.empty()) {
                // left, top, right, bottom: the corners must leave a middle to repeat.
                double o[4] = {};
                // Example: offsets "10, 8, 10, 8" on a 42-wide image need width > 20. Fields that
                // fail to parse stay 0.
                std::sscanf(offsets.c_str(), "%lf, %lf, %lf, %lf", &o[0], &o[1], &o[2], &o[3]);
                EXPECT_GT(image.width, o[0] + o[2]) << bitmap;
                EXPECT_GT(image.height, o[1] + o[3]) << bitmap;
                tiled.insert(bitmap);
            }
            images[bitmap] = image;
        }
        // Views with no bitmap, or one not loaded above, return at once.
        forEachViewElement(d, [&](const tinyxml2::XMLElement& e) {
            const auto it = images.find(attribute(e, "bitmap"));
            if (it == images.end())
                return;
            const Image& image = it->second;
            const auto [w, h] = pair(attribute(e, "size"));
            const std::string what = attribute(e, "class") + " " + attribute(e, "origin") + " with " + it->first;
            const std::string cls = attribute(e, "class");
            if (cls == "CAnimKnob") {
                EXPECT_EQ(image.width, w) << what;
                // Strip height is frame height times frame count. The 80-frame, 42-pixel strips
                // must be 3360 high.
                EXPECT_EQ(image.height, e.IntAttribute("height-of-one-image") * e.IntAttribute("sub-pixmaps")) << what;
            } else if (cls == "COnOffButton") {
                // Off above on; the button shows the top of each frame.
                EXPECT_EQ(image.width, w) << what;
                // Two frames of equal height, each at least as tall as the button.
                EXPECT_EQ(image.height % 2, 0) << what;
                EXPECT_GE(image.height / 2, h) << what;
            } else if (cls == "CViewContainer" && !tiled.count(it->first)) {
                // A background drawn as it is must cover its container.
                EXPECT_GE(image.width, w) << what;
                EXPECT_GE(image.height, h) << what;
            }
        });
    }
}

TEST(Bitmaps, EveryBitmapComesAtTwiceAndThriceTheResolutionWithTheSamePicture) {
    // Every bitmap without '#' in its name must be listed again as name#2x and name#3x.
    for (const char* name : {"vosk.uidesc", "vstgui.uidesc"}) {
        SCOPED_TRACE(name);
        const Description d(name);
        ASSERT_NE(d.root, nullptr);
        std::map<std::string, std::string> paths;
        for (auto* b = d.root->FirstChildElement("bitmaps")->FirstChildElement("bitmap"); b;
             b = b->NextSiblingElement("bitmap"))
            paths[attribute(*b, "name")] = attribute(*b, "path");
        int plainBitmaps = 0;
        for (const auto& [bitmap, path] : paths) {
            // Entries with '#' are the high-resolution copies, checked only through their plain
            // bitmap.
            if (bitmap.find('#') != std::string::npos)
                continue;
            ++plainBitmaps;
            const Image plain = Image::load(kResources / path);
            for (const int scale : {2, 3}) {
                const std::string copyName = bitmap + "#" + std::to_string(scale) + "x";
                const auto copy = paths.find(copyName);
                ASSERT_NE(copy, paths.end()) << copyName << " is not listed";
                const Image fine = Image::load(kResources / copy->second);
                // Asserted so meanShrunkDifference never reads past a smaller fine image.
                ASSERT_EQ(fine.width, scale * plain.width) << copyName;
                ASSERT_EQ(fine.height, scale * plain.height) << copyName;
                // The same picture drawn finer: only edges and grain differ.
                EXPECT_LT(meanShrunkDifference(plain, fine, scale), 8.0) << copyName;
            }
        }
        // Each plain bitmap has exactly two copies, so the list holds three times the plain count.
        // A copy of an unlisted bitmap makes it larger.
        EXPECT_EQ(paths.size(), 3u * plainBitmaps) << "copies of bitmaps that are not there";
    }
}

struct StripCase {
    const char* bitmap;
    // Both width and height of one frame.
    int frameSize;
};

// gtest prints the parameter with this in failure messages.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.bitmap; }

class KnobStripTest : public testing::TestWithParam<StripCase> {};

TEST_P(KnobStripTest, PointerSweeps270DegreesClockwiseFrameByFrame) {
    const auto [bitmap, frameSize] = GetParam();
    const Image strip = Image::load(kResources / (std::string(bitmap) + ".png"));
    // Every knob strip holds 80 frames.
    ASSERT_EQ(strip.height, 80 * frameSize) << bitmap;
    const auto angles = pointerAngles(strip, frameSize);
    // Frame 0 at the lower left (135 degrees), the last at the lower right
    // (405), through the top; every frame a little further than the one before.
    EXPECT_NEAR(angles.front(), 135, 4);
    EXPECT_NEAR(angles.back(), 405, 4);
    // Small knobs move their pointer by half a pixel a frame, so a single
    // step may look uneven; it must never stand still or turn back.
    const double step = 270.0 / 79;
    // Each step must fall between about 0.85 and 5.98 degrees (step ± 75 %): always forward, never
    // still or back.
    for (std::size_t f = 1; f < angles.size(); ++f)
        EXPECT_NEAR(angles[f] - angles[f - 1], step, step * 0.75) << "from frame " << f - 1 << " to " << f;
}

// The lambda names each instance after its bitmap.
INSTANTIATE_TEST_SUITE_P(EveryKnob, KnobStripTest,
                         testing::Values(StripCase{"sslgreen", 42}, StripCase{"whitedust", 42},
                                         StripCase{"knob", 48}, StripCase{"knob2", 28}),
                         [](const auto& info) { return std::string(info.param.bitmap); });

TEST(Switches, OffAndOnFramesDifferClearlyWhereTheEditorShowsThem) {
    struct Case {
        const char* bitmap;
        int frameHeight, firstRow, lastRow;  // the rows every button using it shows
    };
    // The toggles' groups clip up to 4 rows at the top and 6 at the bottom.
    for (const auto& c : {Case{"medtoggleswitch", 42, 4, 35}, Case{"medprophetbutton", 35, 0, 34},
                          Case{"amberonoff", 30, 0, 29}}) {
        const Image strip = Image::load(kResources / (std::string(c.bitmap) + ".png"));
        ASSERT_EQ(strip.height, 2 * c.frameHeight) << c.bitmap;
        // More than 5 % of the shown rows must change clearly between off (frame 0) and on (frame
        // 1).
        EXPECT_GT(changedFraction(strip, c.frameHeight, 0, 1, c.firstRow, c.lastRow), 0.05) << c.bitmap;
    }

    // Each toggle chooses between the legend above it (item 0, off) and the
    // one below (item 1, on): off throws the lever up, on throws it down.
    const Image toggle = Image::load(kResources / "medtoggleswitch.png");
    // Where a frame is solid and the other is not: that frame's lever.
    auto leverHeight = [&](int frame) {
        // Alpha-weighted mean row of the pixels more opaque in this frame than in the other. With
        // no such pixel the weight is 0, the result is NaN, and both comparisons fail.
        double sum = 0, weight = 0;
        for (int y = 0; y < 42; ++y)
            for (int x = 0; x < 42; ++x) {
                // Only the positive alpha excess counts, so the parts both frames share drop out.
                const double a = std::max(0.0, toggle.alpha(x, frame * 42 + y) - toggle.alpha(x, (1 - frame) * 42 + y));
                sum += a * y;
                weight += a;
            }
        return sum / weight;
    };
    // Row 21 is the frame's middle. Off's lever must sit more than 5 rows above it, and on's more
    // than 5 below.
    EXPECT_LT(leverHeight(0), 21 - 5);
    EXPECT_GT(leverHeight(1), 21 + 5);
}

TEST(Face, IsOpaqueAndCarriesAKnobScaleUnderEveryKnobOfTheLayout) {
    const Image face = Image::load(kResources / "quarnel.png");
    ASSERT_EQ(face.width, 307);
    // ASSERT stops at the first transparent pixel instead of reporting each one.
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            ASSERT_EQ(face.alpha(x, y), 255) << "the face shows the host's window at " << x << ", " << y;

    std::vector<double> levels;
    // Every third pixel in both directions is sampled, and the median light is taken as the
    // panel's level.
    for (int y = 0; y < face.height; y += 3)
        for (int x = 0; x < face.width; x += 3)
            levels.push_back(face.light(x, y));
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    // nth_element puts the median at the middle index.
    const double panel = levels[levels.size() / 2];

    // The marks at both ends of the sweep sit just outside each knob.
    const Description d("vosk.uidesc");
    ASSERT_NE(d.root, nullptr);
    int knobs = 0;
    for (const auto& knob : editorViews(d)) {
        if (knob.className != "CAnimKnob")
            continue;
        ++knobs;
        // Marks are sought half the knob's width plus 3.5 pixels from its placed centre. With y
        // downward, 135 degrees is lower left and 405 lower right, as in pointerAngles.
        const double cx = knob.x + knob.width / 2, cy = knob.y + knob.height / 2, r = knob.width / 2 + 3.5;
        for (const double degrees : {135.0, 405.0}) {
            // Example: a 42 by 42 knob at 171, 122 has its centre at 192, 143 and r = 24.5, so the
            // 135-degree mark is sought near 175, 160.
            const int x = static_cast<int>(std::lround(cx + r * std::cos(degrees * kPi / 180)));
            const int y = static_cast<int>(std::lround(cy + r * std::sin(degrees * kPi / 180)));
            double brightest = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    brightest = std::max(brightest, face.light(x + dx, y + dy));
            // The brightest of the 3x3 neighbourhood must exceed the panel median by 60, allowing
            // a pixel of rounding.
            EXPECT_GT(brightest, panel + 60) << "no scale mark at " << x << ", " << y << " (" << degrees << " degrees)";
        }
    }
    // Exactly seven knobs, as many as the editor test binds to CAnimKnob.
    EXPECT_EQ(knobs, 7);
}

TEST(Generator, PaintsTheSamePixelsEveryTimeAndRefusesABrokenLayout) {
    // The process id keeps concurrent runs apart. The folder is removed first so stale files are
    // never compared.
    const fs::path out = fs::temp_directory_path() / ("orvex-bitmaps-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string layout = (kResources / "vosk.uidesc").string();
    // Runs through the shell with single-quoted paths and must exit with status 0.
    ASSERT_EQ(std::system((kGenerator.string() + " '" + layout + "' '" + out.string() + "'").c_str()), 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        // Each written file must equal, byte for byte, the build's file of the same name.
        EXPECT_EQ(readFile(entry.path()), readFile(kResources / entry.path().filename()))
            << entry.path().filename() << " differs from the build's";
        ++compared;
    }
    // At least ten files, so a nearly empty output cannot pass.
    EXPECT_GE(compared, 10);

    // A layout without the editor template, and a file that is no XML.
    const fs::path noEditor = out / "no-editor.uidesc", broken = out / "broken.uidesc";
    // Well-formed XML, but without an Editor template.
    std::ofstream(noEditor) << "<vstgui-ui-description version=\"1\"><template name=\"Other\"/></vstgui-ui-description>";
    std::ofstream(broken) << "<vstgui-ui-description version=\"1\"><template";
    for (const auto& bad : {noEditor, broken}) {
        const fs::path target = out / "refused";
        // stderr is discarded. The generator must exit non-zero and leave no face bitmap in the
        // target.
        EXPECT_NE(std::system((kGenerator.string() + " '" + bad.string() + "' '" + target.string() + "' 2>/dev/null").c_str()), 0)
            << bad.filename();
        EXPECT_FALSE(fs::exists(target / "quarnel.png")) << bad.filename();
    }
    // Also removes the two bad layouts written into the same folder.
    fs::remove_all(out);
}
