// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The edit interface handed to an effect that draws its own editor: the
// effect reports its user's gestures through it, and they reach the host as
// edits of the parameter with that id. Effects call it through its virtual
// table, so the three operations keep this order; it is never deleted
// through this type.
class CVSTParameterConnector
{
public:
    virtual void beginEdit(uint32_t parameterId) = 0;
    virtual void endEdit(uint32_t parameterId) = 0;
    virtual void parameterChanged(uint32_t parameterId, float normalizedValue) = 0;

protected:
    ~CVSTParameterConnector() = default;
};
