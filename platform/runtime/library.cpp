/*
 * Loads a shared library on demand and caches the addresses of its functions. resolve() goes
 * through load(), which searches the folder once and remembers success or failure in m_tried;
 * unload() resets that state, so a later call searches again.
 */
#include "library.h"

#include "filelookup.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace rt {

RuntimeLibrary::RuntimeLibrary(QString name, QString folder)
    : m_name(std::move(name))
    , m_folder(std::move(folder))
{}

RuntimeLibrary::~RuntimeLibrary()
{
    unload();
}

bool RuntimeLibrary::load()
{
    if (m_tried)
        return m_handle != nullptr;
    m_tried = true;
    // "FASTTime32.dll" becomes "FASTTime32", tried first as "libFASTTime32.so".
    QString base = m_name;
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    const QString folder = m_folder.isEmpty() ? programFolder() : m_folder;
    const QStringList candidates = {QStringLiteral("lib%1.so").arg(base), base + QStringLiteral(".so"), base};
    for (const QString &candidate : candidates) {
        const QString found = findFileNoCase(folder, candidate);
        if (found.isEmpty() || !QFileInfo(found).isFile())
            continue;
        m_handle = dlopen(QFile::encodeName(found).constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle) {
            m_path = found;
            m_error.clear();
            return true;
        }
        // A file that exists but cannot be loaded ends the search, so its loader message is not
        // replaced by a "not found" text.
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    m_error = QStringLiteral("%1 not found in %2").arg(m_name, folder);
    return false;
}

void *RuntimeLibrary::resolve(const char *symbol)
{
    if (!load())
        return nullptr;
    const auto it = m_symbols.find(std::string_view(symbol));
    if (it != m_symbols.end())
        return it->second;
    // Clears any older message, so the dlerror() below can only describe this lookup.
    dlerror();
    void *address = dlsym(m_handle, symbol);
    if (!address) {
        const char *why = dlerror();
        m_error = why ? QString::fromLocal8Bit(why) : QStringLiteral("%1 not found").arg(QLatin1String(symbol));
        return nullptr;
    }
    // Only found symbols are cached; a missing one is looked up again on each call.
    m_symbols.emplace(symbol, address);
    return address;
}

void RuntimeLibrary::unload()
{
    // Cached addresses point into the library and must go with it.
    m_symbols.clear();
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_tried = false;
}

} // namespace rt
