/*
 * Gives the harnesses a scratch directory, the input as a file inside it, and one headless
 * application object. Directory and application are made on the first call and reused by later
 * inputs.
 */
#include "fuzzinput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace fuzzinput {

QString folder()
{
    // Memory-backed where there is one: the readers' saves sync to disk,
    // which would make each run take milliseconds.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz-XXXXXX"));
    return dir.path();
}

QString writeFile(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = QDir(folder()).filePath(name);
    QFile f(path);
    // Truncating keeps a longer earlier input from leaving its tail behind.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes(data, size));
    return path;
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace fuzzinput
