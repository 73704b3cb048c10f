// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

// A failure the user can act on. Its message is printed as the one line the
// renderer writes before it exits with a non-zero status.
class RenderError : public std::runtime_error
{
public:
    explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};
