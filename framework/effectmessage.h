// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/editorupdaterecord.h"

#include <cstdint>

class IMidiEventList;

// The host's timing for the current frame. The host integration builds one
// per block and advances samplePosition by one after every frame.
struct HostInfoBlock
{
    uint64_t samplePosition = 0;
    // samplePosition divided by the effect's sample rate.
    double seconds = 0.0;
    double tempo = 0.0;
    float timeSigNumerator = 0.0f;
    int32_t timeSigDenominator = 0;
};

// Side-chain data handed to CPlugIn::processAuxInput.
struct AuxInputRecord
{
    int32_t version = 1;
    // Frame mode: the current side-chain sample of each of two channels.
    float* frame = nullptr;
    void* carriedPointer = nullptr;
    // Whole-buffer mode: the side-chain bus's channel pointers.
    float** buffers = nullptr;
    int32_t channelCount = 0;
    bool present = false;
};

// Types of message for CPlugIn::handleMessage.
enum EffectMessageType : int32_t
{
    kEditorSendsChanges = 0,
    kEditorRequestsMeters = 1,
    kHostTiming = 2,
    kMidiEventListMessage = 5,
};

// What a message carries; which fields matter depends on its type.
struct EffectMessage
{
    EditorUpdateRecord* recordsIn = nullptr;
    // Set by the effect when it hands records back (meter request).
    EditorUpdateRecord* recordsOut = nullptr;
    HostInfoBlock* hostInfo = nullptr;
    void* carriedPointer1 = nullptr;
    IMidiEventList* midiEventList = nullptr;
    void* carriedPointer2 = nullptr;
    // Must equal the effect's control count + 2 for editor messages.
    int32_t recordCount = 0;
    bool immediate = false;
};
