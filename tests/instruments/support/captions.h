#pragma once

// Whether a window shows every caption and label whole at the size it has.

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <string>

namespace testsupport {

// The caption's width inside a button's frame (and, for a check or radio
// box, beside its indicator).
inline int captionRoom(const QAbstractButton &b)
{
    const QFontMetrics fm(b.font());
    int need = fm.horizontalAdvance(QString(b.text()).remove(QLatin1Char('&')));
    need += 2 * b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
    if (qobject_cast<const QCheckBox *>(&b) || qobject_cast<const QRadioButton *>(&b))
        need = b.sizeHint().width();
    return need;
}

// The shown buttons narrower than their caption needs and the shown
// one-line labels narrower than their text, joined by commas.
inline std::string cutCaptions(const QWidget &window)
{
    QStringList cut;
    for (const QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (b->isVisibleTo(&window) && !b->text().isEmpty() && b->width() < captionRoom(*b))
            cut << QStringLiteral("%1 (%2 of %3)").arg(b->text()).arg(b->width()).arg(captionRoom(*b));
    for (const QLabel *l : window.findChildren<QLabel *>()) {
        if (!l->isVisibleTo(&window) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QFontMetrics fm(l->font());
        int need = 0;
        for (const QString &line : l->text().split(QLatin1Char('\n')))
            need = std::max(need, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
        if (l->contentsRect().width() - 2 * l->margin() < need)
            cut << QStringLiteral("%1 (%2 of %3)").arg(l->text()).arg(l->contentsRect().width()).arg(need);
    }
    return cut.join(QStringLiteral(", ")).toStdString();
}

} // namespace testsupport
