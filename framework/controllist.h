// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/controldescriptor.h"

#include <cstdint>

// The controls of an effect in registration order: a singly linked list that
// owns a copy of every descriptor appended to it. Positions count from 0 at
// the head. The lists are short (a few dozen controls), so every operation
// walks from the head; none is meant for the audio thread.
class ControlList
{
public:
    ControlList() = default;
    ~ControlList();
    ControlList(const ControlList&) = delete;
    ControlList& operator=(const ControlList&) = delete;

    // Links a copy of `descriptor` at the tail and returns it. The copy keeps
    // its own texts, and its smoother coefficients and states start at zero.
    ControlDescriptor* append(const ControlDescriptor& descriptor);

    int count() const;
    bool empty() const { return head == nullptr; }

    // The descriptor at `position`, or null past either end.
    ControlDescriptor* at(int position) const;

    // Unlinks and frees the first descriptor whose controlId is `controlId`;
    // nothing happens when none matches.
    void remove(uint32_t controlId);

    void clear();

private:
    struct Node
    {
        ControlDescriptor descriptor;
        Node* next = nullptr;
    };

    Node* head = nullptr;
};
