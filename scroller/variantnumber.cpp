/*
 * Turns variants into doubles that can be compared across types. The stored type decides the path,
 * and a result that is not finite becomes no value.
 */
#include "variantnumber.h"

#include "runtime/numbers.h"

#include <cmath>

namespace oscroller {

bool isNumeric(const QVariant &v)
{
    // Only the stored type counts: a text "5" is not numeric here, though numberIn can read it.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<double> numberIn(const QVariant &v)
{
    if (!v.isValid())
        return 0.0;
    // Must come before the numeric branch, which also accepts Booleans and would turn True into 1.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumeric(v)) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.metaType().id() == QMetaType::QString) {
        const QByteArray text = v.toString().toUtf8();
        const auto d = rt::parseNumber(std::string_view(text.constData(), size_t(text.size())));
        return d && std::isfinite(*d) ? d : std::nullopt;
    }
    return std::nullopt;
}

} // namespace oscroller
