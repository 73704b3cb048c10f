// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/controllist.h"

ControlList::~ControlList()
{
    clear();
}

ControlDescriptor* ControlList::append(const ControlDescriptor& descriptor)
{
    // The node is built with ControlDescriptor's copy constructor, so its texts land in the node's
    // own buffers; clearing the smoother then drops any coefficients or state the source carried.
    Node* node = new Node{descriptor, nullptr};
    node->descriptor.clearSmoother();

    // Walking the address of each link, not each node, lets one loop handle an empty list and a
    // tail alike: the new node goes into the first null link.
    Node** link = &head;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = node;
    return &node->descriptor;
}

int ControlList::count() const
{
    int result = 0;
    for (const Node* node = head; node != nullptr; node = node->next)
        ++result;
    return result;
}

ControlDescriptor* ControlList::at(int position) const
{
    if (position < 0)
        return nullptr;
    Node* node = head;
    for (; node != nullptr && position > 0; --position)
        node = node->next;
    return node != nullptr ? &node->descriptor : nullptr;
}

void ControlList::remove(uint32_t controlId)
{
    // The same link walk unlinks the head without a special case; only the first match is removed,
    // so a duplicate controlId survives.
    for (Node** link = &head; *link != nullptr; link = &(*link)->next)
    {
        if ((*link)->descriptor.controlId == controlId)
        {
            Node* node = *link;
            *link = node->next;
            delete node;
            return;
        }
    }
}

void ControlList::clear()
{
    while (head != nullptr)
    {
        Node* node = head;
        head = node->next;
        delete node;
    }
}
