/*
 * Shows the scope's messages, questions and file choosers as modal Qt dialogs and turns the button
 * pressed into the caller's answer. The message boxes pass their text through lines() and run in
 * ask(), while saving and opening share askFile() and differ by one flag. Each dialog lives on the
 * stack for one call and takes its parent from owner(), so nothing but m_parent is kept between
 * calls.
 */
#include "scopedialogs.h"

#include "controls/filechoice.h"
#include "controls/modal.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Each "\r" becomes its own "\n", so "a\rb" shows as two lines and "a\r\nb" would show an empty
// line between them.
QString lines(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Runs the box over its owner, at `at` unless that is null; the button
// pressed, or NoButton when it was closed otherwise.
QMessageBox::StandardButton ask(QMessageBox &box, QPoint at)
{
    // QPoint(0, 0) is Qt's null point, so the exact screen origin cannot be asked for: it means
    // "no place given".
    if (!at.isNull())
        box.move(at);
    platform::runModal(box);
    return box.standardButton(box.clickedButton());
}

// The switch has no default, so a compiler can warn when a Kind is added; Error leaves it by break
// and shares the final return.
QMessageBox::Icon icon(ScopeDialogs::Kind kind)
{
    switch (kind) {
    case ScopeDialogs::Kind::Information:
        return QMessageBox::Information;
    case ScopeDialogs::Kind::Warning:
        return QMessageBox::Warning;
    case ScopeDialogs::Kind::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

// Asked again for each dialog, because the asking window can change between two of them.
QWidget *QtScopeDialogs::owner() const
{
    return platform::askingWindow(m_parent);
}

void QtScopeDialogs::message(const QString &text, const QString &caption, Kind kind, QPoint at)
{
    QMessageBox box(icon(kind), caption, lines(text), QMessageBox::Ok, owner());
    ask(box, at);
}

// True for Yes alone: No and a box closed without a choice both give false.
bool QtScopeDialogs::question(const QString &text, const QString &caption, QPoint at)
{
    QMessageBox box(QMessageBox::Information, caption, lines(text), QMessageBox::Yes | QMessageBox::No, owner());
    return ask(box, at) == QMessageBox::Yes;
}

bool QtScopeDialogs::confirm(const QString &text, const QString &caption, QPoint at)
{
    QMessageBox box(QMessageBox::Information, caption, lines(text), QMessageBox::Ok | QMessageBox::Cancel, owner());
    return ask(box, at) == QMessageBox::Ok;
}

ScopeDialogs::Answer QtScopeDialogs::yesNoCancel(const QString &text, const QString &caption, QPoint at)
{
    QMessageBox box(QMessageBox::Information, caption, lines(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
    // Esc and the close button then count as Cancel, and the default branch below maps whatever is
    // neither Yes nor No to the same answer.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (ask(box, at)) {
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
    QDialog dlg(owner());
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
    // A button box does not close its dialog by itself; without this connection OK would do
    // nothing.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    layout->addWidget(buttons);
    platform::runModal(dlg);
}

namespace {

QString askFile(QWidget *parent, const FileQuestion &q, bool save)
{
    QFileDialog dlg(parent, q.caption, QDir(q.folder).absolutePath(), q.filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet; ExistingFile refuses one.
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(q.defaultSuffix);
    // Qt's option is the negative one, so the flag is inverted: askOverwrite true leaves the
    // confirmation on.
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
    return askFile(owner(), q, true);
}

QString QtScopeDialogs::openFile(const FileQuestion &q)
{
    return askFile(owner(), q, false);
}
