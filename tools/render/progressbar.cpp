// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render/progressbar.h"

#include <unistd.h>

namespace
{
constexpr int kWidth = 40;
}

// Active only when the bar is wanted, the total is positive and the stream is a terminal. A
// positive total also protects the division in update.
ProgressBar::ProgressBar(std::FILE* stream, const char* label, long long total, bool wanted)
    : stream(stream), label(label), total(total),
      active(wanted && total > 0 && isatty(fileno(stream)))
{
}

void ProgressBar::update(long long done)
{
    if (!active)
        return;
    // Redraws only when the whole percent changes. With a width of 40, 50% fills 20 cells.
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == shownPercent)
        return;
    shownPercent = percent;
    const int filled = percent * kWidth / 100;
    std::fprintf(stream, "\r%s [", label);
    for (int i = 0; i < kWidth; ++i)
        std::fputc(i < filled ? '#' : '.', stream);
    std::fprintf(stream, "] %3d%%", percent);
    std::fflush(stream);
}

void ProgressBar::finish()
{
    if (!active)
        return;
    // "\r" returns to the start of the line and ESC [K erases to its end. Clearing active makes
    // the destructor's call do nothing.
    std::fputs("\r\033[K", stream);
    std::fflush(stream);
    active = false;
}
