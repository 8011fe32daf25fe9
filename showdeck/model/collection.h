#pragma once

// The common part of the show's collections: an ordered, 1-based list of
// shared items. An item handed out stays valid while its holder keeps it,
// also after it was removed from the list.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace showdeck {

template <typename T> class Collection
{
public:
    using Ptr = std::shared_ptr<T>;

    // The item at 1-based position index, or nullptr when there is none.
    Ptr Item(int64_t index) const
    {
        if (index < 1 || index > static_cast<int64_t>(m_items.size()))
            return nullptr;
        return m_items[static_cast<size_t>(index - 1)];
    }

    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }

    // Goes up with every item added to or removed from any collection of
    // this kind: a copy of the items kept for speed knows when it is old.
    static uint64_t changes() { return s_changes; }

    // Removes the item at 1-based position index; the items behind it move
    // down by one. A position that does not exist removes nothing (false).
    bool Remove(int64_t index)
    {
        if (index < 1 || index > static_cast<int64_t>(m_items.size()))
            return false;
        const auto at = static_cast<size_t>(index - 1);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(at));
        ++s_changes;
        return true;
    }

    // Items in position order (the collection's enumerator).
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    // Room for n items, so big shows load without repeated growth.
    void reserve(size_t n)
    {
        m_items.reserve(n);
        m_keys.reserve(n);
    }

protected:
    // Appends item, filed under sKey when that is not empty. A key already in
    // use adds nothing and yields nullptr.
    Ptr append(Ptr item, const QString &sKey)
    {
        if (!sKey.isEmpty()) {
            for (const QString &k : m_keys)
                if (k == sKey)
                    return nullptr;
        }
        m_items.push_back(item);
        m_keys.push_back(sKey);
        ++s_changes;
        return item;
    }

private:
    std::vector<Ptr> m_items;
    std::vector<QString> m_keys;
    inline static uint64_t s_changes = 0;
};

} // namespace showdeck
