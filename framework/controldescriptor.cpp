// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/controldescriptor.h"

#include <cstring>

namespace
{

// Copies `text` into `buffer`, cut to fit and terminated. `text` may already
// be `buffer` itself.
void copyText(char* buffer, const char* text)
{
    if (text == buffer)
    {
        buffer[kControlTextSize - 1] = '\0';
        return;
    }
    if (text == nullptr)
    {
        buffer[0] = '\0';
        return;
    }
    const size_t length = strnlen(text, kControlTextSize - 1);
    std::memmove(buffer, text, length);
    buffer[length] = '\0';
}

} // namespace

ControlDescriptor::ControlDescriptor()
{
    name = nameBuffer;
    units = unitsBuffer;
    variableName = variableNameBuffer;
    enumList = enumListBuffer;
    extraText = extraTextBuffer;
}

ControlDescriptor::ControlDescriptor(const ControlDescriptor& other)
{
    *this = other;
}

ControlDescriptor& ControlDescriptor::operator=(const ControlDescriptor& other)
{
    if (this == &other)
        return *this;
    // The text pointers copied here may point into `other`; storeTexts takes
    // the texts over into this descriptor's own buffers.
    static_cast<ControlFields&>(*this) = other;
    storeTexts();
    return *this;
}

void ControlDescriptor::storeTexts()
{
    copyText(nameBuffer, name);
    copyText(unitsBuffer, units);
    copyText(variableNameBuffer, variableName);
    copyText(extraTextBuffer, extraText);
    copyText(enumListBuffer, enumList);
    name = nameBuffer;
    units = unitsBuffer;
    variableName = variableNameBuffer;
    extraText = extraTextBuffer;
    enumList = enumListBuffer;
}

void ControlDescriptor::clearSmoother()
{
    smoothCoef = smoothCoefRest = smoothState = smoothLast = 0.0f;
    smoothCoefD = smoothCoefRestD = smoothStateD = smoothLastD = 0.0;
}
