// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/ibstreamstate.h"

#include <algorithm>
#include <limits>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// A field counts as moved when the stream reports all of its bytes, whatever
// result code it answers (as the SDK's IBStreamer counts).
class IBStreamSink : public StateSink
{
public:
    explicit IBStreamSink(IBStream& stream) : stream(stream) {}

    // IBStream counts bytes in int32, so a larger field is refused before the narrowing cast. The
    // const_cast is needed because IBStream::write takes a non-const pointer. The result code is
    // ignored, and success is judged only by the count written.
    bool write(const void* bytes, size_t size) override
    {
        if (size > static_cast<size_t>(std::numeric_limits<int32>::max()))
            return false;
        int32 written = 0;
        stream.write(const_cast<void*>(bytes), static_cast<int32>(size), &written);
        return written == static_cast<int32>(size);
    }

private:
    IBStream& stream;
};

class IBStreamSource : public StateSource
{
public:
    explicit IBStreamSource(IBStream& stream) : stream(stream) {}

    size_t readSome(void* bytes, size_t size) override
    {
        if (size > static_cast<size_t>(std::numeric_limits<int32>::max()))
            return 0;
        int32 count = 0;
        stream.read(bytes, static_cast<int32>(size), &count);
        // The reported count is limited to 0..size, so a stream answering a negative count, or
        // more than was asked for, cannot make the caller step past its buffer. For example, -1
        // gives 0.
        return static_cast<size_t>(std::clamp<int32>(count, 0, static_cast<int32>(size)));
    }

private:
    IBStream& stream;
};

} // namespace

// Adapts the host's stream to the framework's sink and hands over. The framework writer decides
// the layout.
bool writeComponentState(IBStream* stream, const CPlugIn& effect, bool bypass, float editorZoom)
{
    if (stream == nullptr)
        return false;
    IBStreamSink sink(*stream);
    return ::writeComponentState(sink, effect, bypass, editorZoom);
}

// Does the same for reading, through the framework's source.
bool readComponentState(IBStream* stream, const CPlugIn& effect, ComponentState& state)
{
    if (stream == nullptr)
        return false;
    IBStreamSource source(*stream);
    return ::readComponentState(source, effect, state);
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
