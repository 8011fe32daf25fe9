#pragma once

// The host's store of named values through which a fader is saved and loaded.
// A value is read with a default (returned when the name is absent) and
// written with a default (a value equal to its default is not stored).

#include "oscroller_global.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace oscroller {

class OSCROLLER_EXPORT PropertyBag
{
public:
    virtual ~PropertyBag();
    virtual QVariant readProperty(const QString &name, const QVariant &defaultValue) const = 0;
    virtual void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) = 0;

    // Whether a value counts as its default: numbers (Booleans as -1/0) by
    // value, texts by text, pictures when both are empty. A text never equals
    // a number, so a text "1" keeps its type through a save.
    static bool sameAsDefault(const QVariant &value, const QVariant &defaultValue);
};

// In-memory bag keeping the order in which names were first written.
class OSCROLLER_EXPORT MemoryPropertyBag : public PropertyBag
{
public:
    QVariant readProperty(const QString &name, const QVariant &defaultValue) const override;
    void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) override;

    // Stores a value as it stands (for hosts preparing a design-time fader).
    void set(const QString &name, const QVariant &value);
    void remove(const QString &name);
    void clear() { m_entries.clear(); }
    bool contains(const QString &name) const;
    QVariant value(const QString &name) const { return readProperty(name, QVariant()); }
    QStringList keys() const;

private:
    // Few keys: a vector in write order beats a map here.
    std::vector<std::pair<QString, QVariant>> m_entries;
};

} // namespace oscroller
