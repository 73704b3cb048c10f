// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

// A one-line progress bar redrawn in place on a terminal. It stays silent when
// the stream is not a terminal or the job is short, so logs and pipes get no
// control characters.
class ProgressBar
{
public:
    ProgressBar(std::FILE* stream, const char* label, long long total, bool wanted);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(long long done);
    // Clears the bar's line.
    void finish();

private:
    std::FILE* stream;
    const char* label;
    long long total;
    bool active;
    int shownPercent = -1;
};
