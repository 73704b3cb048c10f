// SPDX-License-Identifier: GPL-3.0-or-later
// The editor view before it is attached: hosts ask for views by any name and
// query, size and feed keys to a view with any values. Attaching needs a
// window and is left to the editor's own tests.
#include "fuzzsupport.h"

#include "pluginterfaces/gui/iplugview.h"

namespace
{

using namespace fuzz;
using testhost::Plugin;

TEST(ViewFuzz, UnattachedViewsAnswerAnyCall)
{
    Plugin plugin;
    for (const char* name : {static_cast<const char*>(nullptr), "", "editr", "editor\n"})
        EXPECT_EQ(plugin.controller->createView(name), nullptr) << (name ? name : "null");

    std::mt19937 random(seed());
    Budget budget(40);
    while (budget.next())
    {
        IPlugView* view = plugin.controller->createView("editor");
        ASSERT_NE(view, nullptr);
        for (int call = 0; call < 50; ++call)
        {
            ViewRect rect(hostileInt(random), hostileInt(random), hostileInt(random),
                          hostileInt(random));
            switch (random() % 9)
            {
            case 0:
                view->onSize(random() % 4 == 0 ? nullptr : &rect);
                break;
            case 1:
                view->checkSizeConstraint(random() % 4 == 0 ? nullptr : &rect);
                break;
            case 2:
                view->getSize(random() % 4 == 0 ? nullptr : &rect);
                break;
            case 3:
                view->onKeyDown(static_cast<char16>(random()), static_cast<int16>(random()),
                                static_cast<int16>(random()));
                view->onKeyUp(static_cast<char16>(random()), static_cast<int16>(random()),
                              static_cast<int16>(random()));
                break;
            case 4:
                view->onWheel(static_cast<float>(hostileValue(random)));
                break;
            case 5:
                // No window to attach to: refused, whatever the type.
                EXPECT_NE(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultOk);
                view->attached(nullptr, random() % 2 == 0 ? nullptr : "HWND");
                break;
            case 6:
                view->removed();
                break;
            case 7:
                view->isPlatformTypeSupported(random() % 2 == 0 ? nullptr : "X11EmbedWindowID");
                view->canResize();
                view->onFocus(random() % 2 == 0);
                break;
            default:
                view->setFrame(nullptr);
                break;
            }
        }
        view->release();
    }
}

} // namespace
