// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <filesystem>
#include <optional>

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The zooms the user can pick for the editor.
inline constexpr std::array<double, 7> kEditorZoomSteps = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// The zoom one plug-in instance keeps for its editor: the one the user picked
// in it, saved with the project, or none. With none the editor takes the
// user's default and, failing that, the host's scale. The host may save the
// project from another thread than the editor's, hence the atomic.
class EditorZoomSetting
{
public:
    static constexpr float kNone = 0.0f;

    float get() const { return zoom.load(std::memory_order_relaxed); }
    // kNone, NaN or anything not above 0 means none; other values are limited
    // to the editor's range.
    void set(float factor);
    // What set() would keep of `factor`.
    static float limit(float factor);

private:
    std::atomic<float> zoom{kNone};
};

// The user's default zoom for new editors, in a small file of the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config, then Orvex/).
// A missing, unreadable or nonsensical file simply means no default.
class UserZoomDefault
{
public:
    // Empty when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
    static std::filesystem::path filePath();
    static std::optional<double> read();
    // False when the file cannot be written; nothing else happens then.
    static bool write(double factor);
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
