// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace VSTGUI
{

using UTF8StringPtr = const char*;
using UTF8String = std::string;
using IdStringPtr = const char*;

enum CMessageResult
{
    kMessageUnknown = 0,
    kMessageNotified = 1,
};

// Reference-counted base of views, bitmaps, fonts and timers. An object starts
// with one reference, owned by whoever created it; forget() gives a reference
// back and deletes the object with the last one.
class CBaseObject
{
public:
    CBaseObject() = default;
    // A copy is a new object with a reference count of its own.
    CBaseObject(const CBaseObject&) {}
    CBaseObject& operator=(const CBaseObject&) { return *this; }
    virtual ~CBaseObject() = default;

    void remember() { ++referenceCount; }
    void forget()
    {
        if (--referenceCount == 0)
            delete this;
    }
    int32_t getNbReference() const { return referenceCount; }

    virtual CMessageResult notify(CBaseObject* /*sender*/, IdStringPtr /*message*/)
    {
        return kMessageUnknown;
    }

private:
    int32_t referenceCount = 1;
};

} // namespace VSTGUI
