// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Where a saved state's bytes go and come from. Each plug-in format wraps its
// host's stream or blob in one of these, so one writer and one reader of the
// state serve every format.
class StateSink
{
public:
    virtual ~StateSink() = default;
    // Stores all `size` bytes or reports false.
    virtual bool write(const void* bytes, size_t size) = 0;
};

class StateSource
{
public:
    virtual ~StateSource() = default;
    // Reads up to `size` bytes and answers how many it read: fewer only where
    // the state ends.
    virtual size_t readSome(void* bytes, size_t size) = 0;
    // Fills all `size` bytes or reports false.
    bool read(void* bytes, size_t size) { return readSome(bytes, size) == size; }
};

// A state collected in memory.
class ByteStateSink : public StateSink
{
public:
    bool write(const void* data, size_t size) override
    {
        const auto* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
        return true;
    }

    std::vector<uint8_t> bytes;
};

// A state read from a block of memory the caller keeps alive.
class ByteStateSource : public StateSource
{
public:
    ByteStateSource(const void* data, size_t size)
        : data(static_cast<const uint8_t*>(data)), size(data != nullptr ? size : 0)
    {
    }

    size_t readSome(void* target, size_t count) override
    {
        count = std::min(count, size - position);
        if (count > 0)
            std::memcpy(target, data + position, count);
        position += count;
        return count;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Fixed-size little-endian fields on a sink or a source, whatever the
// machine's byte order. Each call moves one whole field or reports false.
class LittleEndianWriter
{
public:
    explicit LittleEndianWriter(StateSink& sink) : sink(sink) {}

    bool writeInt16(int16_t value) { return put(value); }
    bool writeInt32(int32_t value) { return put(value); }
    bool writeInt32u(uint32_t value) { return put(value); }
    bool writeInt64u(uint64_t value) { return put(value); }
    bool writeFloat(float value) { return put(value); }
    bool writeDouble(double value) { return put(value); }

private:
    template <typename Field> bool put(Field value)
    {
        uint8_t bytes[sizeof(Field)];
        std::memcpy(bytes, &value, sizeof bytes);
        if constexpr (std::endian::native == std::endian::big)
            for (size_t k = 0; k < sizeof bytes / 2; ++k)
                std::swap(bytes[k], bytes[sizeof bytes - 1 - k]);
        return sink.write(bytes, sizeof bytes);
    }

    StateSink& sink;
};

class LittleEndianReader
{
public:
    explicit LittleEndianReader(StateSource& source) : source(source) {}

    bool readInt16(int16_t& value) { return get(value); }
    bool readInt32(int32_t& value) { return get(value); }
    bool readInt32u(uint32_t& value) { return get(value); }
    bool readInt64u(uint64_t& value) { return get(value); }
    bool readFloat(float& value) { return get(value); }
    bool readDouble(double& value) { return get(value); }
    // For fields a state may end before: the count of bytes read tells an
    // ended state (none) from a cut one (some, but fewer than asked).
    size_t readRaw(void* bytes, size_t size) { return source.readSome(bytes, size); }

private:
    template <typename Field> bool get(Field& value)
    {
        uint8_t bytes[sizeof(Field)];
        if (!source.read(bytes, sizeof bytes))
            return false;
        if constexpr (std::endian::native == std::endian::big)
            for (size_t k = 0; k < sizeof bytes / 2; ++k)
                std::swap(bytes[k], bytes[sizeof bytes - 1 - k]);
        std::memcpy(&value, bytes, sizeof bytes);
        return true;
    }

    StateSource& source;
};
