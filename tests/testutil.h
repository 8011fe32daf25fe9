#pragma once

// Small helpers shared by the tests.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <clocale>
#include <string>

namespace testutil {

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Switches LC_NUMERIC to a locale built for the test whose only difference
// is its decimal point (a comma by default, as a user's environment may
// bring), and back at the end. active() is false where localedef cannot
// build it.
class NumericLocale
{
public:
    explicit NumericLocale(const char *point = "<U002C>", const char *charmap = "ANSI_X3.4-1968")
    {
        if (!m_dir.isValid())
            return;
        QFile source(m_dir.filePath(QStringLiteral("comma.def")));
        if (!source.open(QIODevice::WriteOnly))
            return;
        source.write(QByteArray("LC_NUMERIC\ndecimal_point \"") + point +
                     "\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
        source.close();
        // Only the numbers are defined: the warnings about the rest are dropped.
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-c"), QStringLiteral("-f"), QString::fromLatin1(charmap), QStringLiteral("-i"),
                         source.fileName(), m_dir.filePath(QStringLiteral("xx_YY"))});
        localedef.waitForFinished(-1);
        m_oldLocPath = qgetenv("LOCPATH");
        m_oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
        qputenv("LOCPATH", QFile::encodeName(m_dir.path()));
        m_active = std::setlocale(LC_NUMERIC, "xx_YY") != nullptr;
    }
    ~NumericLocale()
    {
        if (m_oldNumeric.empty())
            return;
        std::setlocale(LC_NUMERIC, m_oldNumeric.c_str());
        if (m_oldLocPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", m_oldLocPath);
    }
    NumericLocale(const NumericLocale &) = delete;
    NumericLocale &operator=(const NumericLocale &) = delete;

    bool active() const { return m_active; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldLocPath;
    std::string m_oldNumeric;
    bool m_active = false;
};

} // namespace testutil
