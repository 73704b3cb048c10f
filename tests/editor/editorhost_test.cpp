// SPDX-License-Identifier: GPL-3.0-or-later
// The built bundle's editor as a host sees it: loaded with dlopen and reached
// only through VST 3 interfaces and the view's snapshot interface.
#include "editor/ieditorsnapshot.h"
#include "tests/host/testhost.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
namespace fs = std::filesystem;

namespace
{

// A rendered PNG, read back.
class Picture
{
public:
    // The PNG is read at construction, and the deleter releases the surface when the Picture goes.
    // cairo reports a failed load through the surface's status, which valid checks.
    explicit Picture(const fs::path& path)
        : surface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy)
    {
    }
    bool valid() const { return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface.get()); }
    int height() const { return cairo_image_surface_get_height(surface.get()); }
    uint32_t pixel(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        // Reads one 4-byte ARGB32 pixel. Rows are stride bytes apart, and stride can exceed width
        // × 4. x and y must lie inside the picture.
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    }
    // Whether the two pictures differ anywhere inside the rectangle.
    bool differsIn(const Picture& other, int left, int top, int width, int height) const
    {
        // Stops at the first differing pixel. Both pictures must cover the whole rectangle.
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if (pixel(x, y) != other.pixel(x, y))
                    return true;
        return false;
    }

private:
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface;
};

fs::path scratch(const std::string& name)
{
    // The process id in the name keeps parallel runs from writing the same file.
    return fs::temp_directory_path() / ("orvex-" + std::to_string(getpid()) + "-" + name);
}

bool writeSnapshot(IPlugView* view, const fs::path& path)
{
    // The snapshot interface is queried from the view. A view without it makes this return false
    // instead of writing.
    FUnknownPtr<Steinberg::Vst::Duzi2ZAZ3::IEditorSnapshot> snapshot(view);
    return snapshot && snapshot->writeSnapshot(path.c_str()) == kResultOk;
}

int runSnapshotTool(const std::string& arguments)
{
    // Runs the tool through the shell, so arguments can carry redirections. Returns the exit code,
    // or -1 when the tool did not exit normally.
    const int status = std::system((std::string(ORVEX_SNAPSHOT) + " " + arguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where the face puts the Sustain and Trim knobs.
constexpr int kSustainLeft = 171, kSustainTop = 122;
constexpr int kTrimLeft = 46, kTrimTop = 57;
// Each knob is compared over a 42 × 42 square from its top-left corner.
constexpr int kKnobSize = 42;

} // namespace

TEST(EditorThroughHost, OnlyTheEditorTypeGetsAFixedSizeView)
{
    testhost::Plugin plugin;
    // The editor type gives a 306 × 426 view that cannot be resized.
    IPlugView* view = plugin.controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 306);
    EXPECT_EQ(size.getHeight(), 426);
    EXPECT_EQ(view->canResize(), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    view->release();

    // Any other name gives no view, including an empty one or one that differs only in case.
    for (const char* name : {"Editor", "", "parameters"})
        EXPECT_EQ(plugin.controller->createView(name), nullptr) << '"' << name << '"';
}

TEST(EditorThroughHost, HostParameterChangeTurnsTheKnobInTheRender)
{
    testhost::Plugin plugin;
    IPlugView* view = plugin.controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    const fs::path low = scratch("sustain-low.png");
    const fs::path high = scratch("sustain-high.png");
    // Parameter 0 is set to each end with a snapshot after each, so the two renders differ only by
    // that value.
    plugin.controller->setParamNormalized(0, 0.0);
    ASSERT_TRUE(writeSnapshot(view, low));
    plugin.controller->setParamNormalized(0, 1.0);
    ASSERT_TRUE(writeSnapshot(view, high));
    view->release();

    const Picture before(low);
    const Picture after(high);
    ASSERT_TRUE(before.valid() && after.valid());
    EXPECT_EQ(before.width(), 306);
    EXPECT_EQ(before.height(), 426);
    // The Sustain square must change and the Trim square must not, showing the render follows that
    // one parameter.
    EXPECT_TRUE(before.differsIn(after, kSustainLeft, kSustainTop, kKnobSize, kKnobSize));
    EXPECT_FALSE(before.differsIn(after, kTrimLeft, kTrimTop, kKnobSize, kKnobSize))
        << "the other knobs stay where they were";
    fs::remove(low);
    fs::remove(high);
}

TEST(EditorThroughHost, SnapshotToolDrawsThePresetsFace)
{
    const fs::path picture = scratch("face.png");
    ASSERT_EQ(
        runSnapshotTool("--preset 5 " + std::string(ORVEX_PLUGIN_PATH) + " " + picture.string()),
        0);
    const Picture face(picture);
    ASSERT_TRUE(face.valid());
    EXPECT_EQ(face.width(), 306);
    EXPECT_EQ(face.height(), 426);
    fs::remove(picture);

    // Preset indices run from 0 to 15, so 16 makes the tool fail and write no picture.
    EXPECT_NE(runSnapshotTool("--preset 16 " + std::string(ORVEX_PLUGIN_PATH) + " " +
                              picture.string() + " 2>/dev/null"),
              0)
        << "there are 16 presets, from 0";
    EXPECT_FALSE(fs::exists(picture));
}

TEST(EditorThroughHost, SnapshotToolDrawsTheFaceAtAScale)
{
    const fs::path picture = scratch("face-scaled.png");
    // Scale -> picture size; the editor's zooms only.
    const std::tuple<const char*, int, int> cases[] = {
        {"2", 612, 852}, {"1.5", 459, 639}, {"3", 918, 1278}, {"0.5", 0, 0},
        {"4", 0, 0},     {"nan", 0, 0},     {"x", 0, 0},
    };
    // A width of 0 marks a scale the tool must refuse, and it must write no file. The other scales
    // give 306 × 426 times the scale, for example 1.5 gives 459 × 639.
    for (const auto& [scale, width, height] : cases)
    {
        const int status =
            runSnapshotTool("--scale " + std::string(scale) + " " + std::string(ORVEX_PLUGIN_PATH) +
                            " " + picture.string() + " 2>/dev/null");
        if (width == 0)
        {
            EXPECT_NE(status, 0) << scale;
            EXPECT_FALSE(fs::exists(picture)) << scale;
            continue;
        }
        ASSERT_EQ(status, 0) << scale;
        const Picture face(picture);
        ASSERT_TRUE(face.valid()) << scale;
        EXPECT_EQ(face.width(), width) << scale;
        EXPECT_EQ(face.height(), height) << scale;
        fs::remove(picture);
    }
}
