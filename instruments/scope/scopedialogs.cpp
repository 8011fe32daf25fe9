#include "scopedialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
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
