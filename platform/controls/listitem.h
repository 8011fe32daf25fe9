#pragma once

// One item of the list view: its text, small icon and tag, and five
// sub-items (columns 2 to 6), each with a text and a tag of its own.

#include <QString>

#include <array>
#include <cstdint>

namespace platform {

struct ListSubItem
{
    QString text;
    QString tag;
    bool operator==(const ListSubItem &) const = default;
};

struct ListItem
{
    QString text;
    int smallIcon = 0; // picture of the list's icon source, 0 for none
    QString tag;
    std::array<ListSubItem, 5> subItems;

    // Sub-item k, 1..5.
    ListSubItem &sub(int k) { return subItems.at(size_t(k - 1)); }
    const ListSubItem &sub(int k) const { return subItems.at(size_t(k - 1)); }

    bool operator==(const ListItem &) const = default;
};

} // namespace platform
