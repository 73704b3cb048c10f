// SPDX-License-Identifier: GPL-3.0-or-later
// The editor in a host that embeds through XEmbed: embedded by the protocol,
// drawn, typed into after the embedder gives it the focus, and closed in
// either order without an X error reaching the host.
#include "guitestsupport.h"
#include "tests/editor/xembedhost.h"

#include <X11/keysym.h>

#include <cmath>
#include <memory>

using namespace VSTGUI;
using namespace guitest;
using namespace Steinberg;

namespace
{
std::unique_ptr<XvfbSession> xvfb;

// Where allviews.uidesc puts the text field and the knob (frame 9 for 0.5).
constexpr int kTextX = 130, kTextY = 100;
constexpr int kKnobX = 40, kKnobY = 50;
constexpr unsigned long kKnobPixel = (9 * kStripRedStep) << 16 | 100 << 8 | 200;
} // namespace

class XEmbed : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { xvfb = std::make_unique<XvfbSession>(); }
    static void TearDownTestSuite() { xvfb.reset(); }
    void SetUp() override
    {
        if (!xvfb->error().empty())
            GTEST_SKIP() << "no virtual display: " << xvfb->error();
        embedEditor();
    }
    void TearDown() override
    {
        if (!host)
            return;
        if (editor->getFrame())
            editor->removed();
        editor->release();
        controller->release();
        host.reset();
        EXPECT_EQ(XEmbedHost::errors(), 0);
    }
    // A new host and editor, embedded and mapped.
    void embedEditor()
    {
        if (editor)
            editor->release();
        host.reset();
        host = std::make_unique<XEmbedHost>(300, 200);
        ASSERT_NE(host->display, nullptr);
        editor = new VST3Editor(controller, "Editor", dataFile("allviews.uidesc").c_str());
        editor->setIdleRate(50);
        ASSERT_EQ(host->embed(editor), "");
        ASSERT_TRUE(host->runUntil([&] { return host->clientViewable(); }))
            << "the embedder maps the window";
    }
    bool textIs(double plain)
    {
        return std::abs(controller->getParamNormalized(kText) - plain / 100) < 1e-9;
    }

    TestResources resources;
    TestController* controller = new TestController;
    VST3Editor* editor = nullptr;
    std::unique_ptr<XEmbedHost> host;
};

TEST_F(XEmbed, KeysReachTheTextFieldWhileTheEmbedderGivesTheFocus)
{
    EXPECT_TRUE(host->runUntil([&] { return host->pixel(kKnobX, kKnobY) == kKnobPixel; }))
        << "the face is drawn";

    // A click asks the embedder for the keyboard; it answers with the focus.
    host->send(XEmbedHost::kWindowActivate);
    host->click(kTextX, kTextY);
    ASSERT_TRUE(host->runUntil([&] { return !host->received().empty(); }));
    EXPECT_EQ(host->received(), std::vector<long>{XEmbedHost::kRequestFocus});
    host->send(XEmbedHost::kFocusIn, XEmbedHost::kFocusCurrent);
    host->typeText("75\r");
    EXPECT_TRUE(host->runUntil([&] { return textIs(75); }));

    // Losing the focus ends the editing and keeps what was typed; the field
    // takes the keys again when the focus comes back.
    host->click(kTextX, kTextY);
    host->typeText("3");
    host->send(XEmbedHost::kFocusOut);
    EXPECT_TRUE(host->runUntil([&] { return textIs(3); }));
    host->send(XEmbedHost::kFocusIn, XEmbedHost::kFocusCurrent);
    host->typeText("12\r");
    EXPECT_TRUE(host->runUntil([&] { return textIs(12); }));

    // With the host's window inactive the keys go nowhere.
    host->click(kTextX, kTextY);
    host->send(XEmbedHost::kWindowDeactivate);
    host->runFor(std::chrono::milliseconds(100));
    host->typeText("9\r");
    host->runFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(textIs(12));

    // Tab, which the editor does not use, hands the focus back to the host.
    host->send(XEmbedHost::kWindowActivate);
    host->typeKey(XK_Tab);
    host->typeKey(XK_Tab, ShiftMask);
    EXPECT_TRUE(host->runUntil([&] { return host->received().size() >= 3; }));
    EXPECT_EQ(host->received(),
              (std::vector<long>{XEmbedHost::kRequestFocus, XEmbedHost::kFocusNext,
                                 XEmbedHost::kFocusPrev}));
}

TEST_F(XEmbed, ClosesWithoutAnXErrorInEitherOrder)
{
    enum class Order
    {
        RemovedFirst,
        ParentFirstThenLoop,
        ParentFirstThenRemovedAtOnce,
    };
    for (const Order order :
         {Order::RemovedFirst, Order::ParentFirstThenLoop, Order::ParentFirstThenRemovedAtOnce})
    {
        SCOPED_TRACE(static_cast<int>(order));
        if (order != Order::RemovedFirst)
        {
            ASSERT_NO_FATAL_FAILURE(embedEditor());
            host->destroyWindow();
            // The host's loop may still run before it gets to removed().
            if (order == Order::ParentFirstThenLoop)
                host->runFor(std::chrono::milliseconds(120));
        }
        EXPECT_EQ(editor->removed(), kResultOk);
        EXPECT_FALSE(host->runLoop.hasTimers());
        host->destroyWindow();
        XSync(host->display, False);
        EXPECT_EQ(XEmbedHost::errors(), 0);
    }
}
