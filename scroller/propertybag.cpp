/*
 * Keeps named values in a vector that is searched linearly, ignoring the case of names. Writing
 * first compares the value with its default: an equal value removes the entry, any other replaces
 * or appends it. Reading falls back to the caller's default, so save and load must pass the same
 * one.
 */
#include "propertybag.h"

#include "variantnumber.h"

#include <QImage>

namespace oscroller {

namespace {

bool isPicture(const QVariant &v)
{
    // An invalid variant counts as an empty picture, so empty against empty is a match and is not
    // stored.
    return !v.isValid() || v.metaType().id() == QMetaType::QImage;
}

} // namespace

PropertyBag::~PropertyBag() = default;

bool PropertyBag::sameAsDefault(const QVariant &value, const QVariant &defaultValue)
{
    if (isNumeric(value) && isNumeric(defaultValue))
        return numberIn(value) == numberIn(defaultValue);
    if (value.metaType().id() == QMetaType::QString && defaultValue.metaType().id() == QMetaType::QString)
        return value.toString() == defaultValue.toString();
    if (isPicture(value) && isPicture(defaultValue))
        return value.value<QImage>().isNull() && defaultValue.value<QImage>().isNull();
    // Mixed types end here and are stored, even an empty value against the number 0.
    return false;
}

QVariant MemoryPropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    for (const auto &[key, v] : m_entries)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return defaultValue;
}

void MemoryPropertyBag::writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    if (sameAsDefault(value, defaultValue)) {
        // An earlier stored value has to go, or the next read would return it instead of the
        // default.
        remove(name);
        return;
    }
    set(name, value);
}

void MemoryPropertyBag::set(const QString &name, const QVariant &value)
{
    for (auto &[key, v] : m_entries)
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            // The entry keeps its place and the spelling of its first write; a removed name
            // written again goes to the end.
            v = value;
            return;
        }
    m_entries.emplace_back(name, value);
}

void MemoryPropertyBag::remove(const QString &name)
{
    std::erase_if(m_entries, [&](const auto &e) { return e.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool MemoryPropertyBag::contains(const QString &name) const
{
    for (const auto &e : m_entries)
        if (e.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList MemoryPropertyBag::keys() const
{
    QStringList out;
    for (const auto &e : m_entries)
        out << e.first;
    return out;
}

} // namespace oscroller
