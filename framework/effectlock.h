// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

// Keeps the user-interface thread's work on the effect (program changes,
// state restores and reads, set-up) from overlapping the audio thread's
// processing, in every plug-in format. The audio thread only ever tries:
// when the effect is taken it plays the block without the effect and never
// waits. The other side
// waits, and announces that it does, so that the audio thread leaves the
// effect free after its current block instead of taking it again and again.
class EffectLock
{
public:
    // Audio thread: takes the effect unless someone holds or awaits it.
    bool tryLockForAudio()
    {
        if (waiting.load(std::memory_order_acquire) > 0)
            return false;
        return !busy.exchange(true, std::memory_order_acquire);
    }

    // Any other thread: waits until the effect is free and takes it.
    void lock()
    {
        waiting.fetch_add(1, std::memory_order_acq_rel);
        while (busy.exchange(true, std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        waiting.fetch_sub(1, std::memory_order_acq_rel);
    }

    void unlock() { busy.store(false, std::memory_order_release); }

private:
    std::atomic<bool> busy{false};
    std::atomic<int> waiting{0};
};

// Holds an EffectLock taken with lock() for a scope.
class EffectLockGuard
{
public:
    explicit EffectLockGuard(EffectLock& lock) : lock(lock) { lock.lock(); }
    ~EffectLockGuard() { lock.unlock(); }
    EffectLockGuard(const EffectLockGuard&) = delete;
    EffectLockGuard& operator=(const EffectLockGuard&) = delete;

private:
    EffectLock& lock;
};

// Lets go, at the end of a scope, of the effect the audio thread took with
// tryLockForAudio.
class AudioLockRelease
{
public:
    explicit AudioLockRelease(EffectLock& lock) : lock(lock) {}
    ~AudioLockRelease() { lock.unlock(); }
    AudioLockRelease(const AudioLockRelease&) = delete;
    AudioLockRelease& operator=(const AudioLockRelease&) = delete;

private:
    EffectLock& lock;
};
