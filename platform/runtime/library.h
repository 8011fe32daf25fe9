#pragma once

#include <QString>

#include <map>
#include <string>
#include <string_view>

namespace rt {

// A shared library loaded at run time by name from the program's folder,
// standing in for the DLLs the original bound by name on first call. Nothing
// throws: a missing library or function is reported by a null result and
// errorString().
class RuntimeLibrary
{
public:
    // name: "z5174d" or "FASTTime32.dll"; looked up as lib<name>.so,
    // <name>.so and <name> (without any ".dll"), letter case ignored.
    // folder: where to look; empty means the program's folder.
    explicit RuntimeLibrary(QString name, QString folder = {});
    ~RuntimeLibrary();
    RuntimeLibrary(const RuntimeLibrary &) = delete;
    RuntimeLibrary &operator=(const RuntimeLibrary &) = delete;

    // Loads the library once; later calls return the first outcome.
    bool load();
    bool isLoaded() const { return m_handle != nullptr; }

    // The address of a C function, bound on first use (loads the library
    // when needed); nullptr when the library or the function is missing.
    void *resolve(const char *symbol);

    template <typename Fn> Fn *function(const char *symbol) { return reinterpret_cast<Fn *>(resolve(symbol)); }

    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    // Unloads the library; functions bound before are invalid afterwards.
    void unload();

private:
    QString m_name;
    QString m_folder;
    QString m_path;
    QString m_error;
    void *m_handle = nullptr;
    bool m_tried = false;
    std::map<std::string, void *, std::less<>> m_symbols; // looked up without a copy of the name
};

} // namespace rt
