#include "scopedialogs.h"

#include "controls/filechoice.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

QString lines(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

void QtScopeDialogs::message(const QString &text, const QString &caption, Kind kind, QPoint at)
{
    QMessageBox box(kind == Kind::Information ? QMessageBox::Information
                                              : (kind == Kind::Warning ? QMessageBox::Warning : QMessageBox::Critical),
                    caption, lines(text), QMessageBox::Ok, m_parent);
    box.move(at);
    box.exec();
}

bool QtScopeDialogs::question(const QString &text, const QString &caption, QPoint at)
{
    QMessageBox box(QMessageBox::Information, caption, lines(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    box.move(at);
    return box.exec() == QMessageBox::Yes;
}

bool QtScopeDialogs::confirm(const QString &text, const QString &caption, QPoint at)
{
    QMessageBox box(QMessageBox::Information, caption, lines(text), QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.move(at);
    return box.exec() == QMessageBox::Ok;
}

ScopeDialogs::Answer QtScopeDialogs::yesNoCancel(const QString &text, const QString &caption, QPoint at)
{
    QMessageBox box(QMessageBox::Information, caption, lines(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setEscapeButton(QMessageBox::Cancel);
    box.move(at);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void QtScopeDialogs::noHardware()
{
    QDialog dlg(m_parent);
    dlg.setWindowTitle(QStringLiteral("Oscilloscope"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *title = new QLabel(QStringLiteral("No hardware response!"), &dlg);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    for (const char *line :
         {"  Please make sure that:", "- The right LPT port is selected", "- The oscilloscope power is on",
          "Choose Options | Hardware Setup to select the LPT port."})
        layout->addWidget(new QLabel(QString::fromLatin1(line), &dlg));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    layout->addWidget(buttons);
    dlg.exec();
}

namespace {

QString askFile(QWidget *parent, const FileQuestion &q, bool save)
{
    QFileDialog dlg(parent, q.caption, QDir(q.folder).absolutePath(), q.filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(q.defaultSuffix);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !q.askOverwrite);
    dlg.setOption(QFileDialog::ReadOnly, false);
    // A wildcard "name" only selects the filter; it is no file name.
    if (!q.fileName.isEmpty() && !q.fileName.contains(QLatin1Char('*')))
        dlg.selectFile(q.fileName);
    return platform::runFileDialog(dlg);
}

} // namespace

QString QtScopeDialogs::saveFile(const FileQuestion &q)
{
    return askFile(m_parent, q, true);
}

QString QtScopeDialogs::openFile(const FileQuestion &q)
{
    return askFile(m_parent, q, false);
}
