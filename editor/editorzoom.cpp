// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editorzoom.h"

#include "gui/vst3editor.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace Steinberg::Vst::Duzi2ZAZ3
{

float EditorZoomSetting::limit(float factor)
{
    if (!(factor > 0.0f))
        return kNone;
    return static_cast<float>(VSTGUI::VST3Editor::limitZoom(factor));
}

void EditorZoomSetting::set(float factor)
{
    zoom.store(limit(factor), std::memory_order_relaxed);
}

std::filesystem::path UserZoomDefault::filePath()
{
    // The base directory rules: a relative XDG_CONFIG_HOME is to be ignored.
    std::filesystem::path base;
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/')
        base = configHome;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return base / "Orvex" / "editor-zoom";
}

// The file holds the zoom in percent, one number on one line ("150").
std::optional<double> UserZoomDefault::read()
{
    const std::filesystem::path path = filePath();
    if (path.empty())
        return std::nullopt;
    std::ifstream file(path);
    int percent = 0;
    if (!(file >> percent) || percent < 1)
        return std::nullopt;
    return VSTGUI::VST3Editor::limitZoom(percent / 100.0);
}

bool UserZoomDefault::write(double factor)
{
    const std::filesystem::path path = filePath();
    if (path.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return false;
    // Written aside and renamed over the old file, so that an editor opening
    // at the same time reads either the old default or the new one.
    const std::filesystem::path scratch =
        path.parent_path() / (path.filename().string() + "." + std::to_string(::getpid()));
    {
        std::ofstream file(scratch, std::ios::trunc);
        file << std::lround(VSTGUI::VST3Editor::limitZoom(factor) * 100) << '\n';
        if (!file.flush())
        {
            std::filesystem::remove(scratch, error);
            return false;
        }
    }
    std::filesystem::rename(scratch, path, error);
    if (!error)
        return true;
    std::filesystem::remove(scratch, error);
    return false;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
