#pragma once

#include <QLineEdit>

namespace platform {

// The masked edit box: "#" places take one digit, every other character of
// the mask stands fixed; places not typed show the prompt character. Text()
// is the box as shown, fixed characters and prompts in place.
class MaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskEdit(const QString &mask, QChar prompt = QLatin1Char('_'), QWidget *parent = nullptr);

    QString mask() const { return m_mask; }
    QString Text() const { return displayText(); }
    void setText(const QString &text);

private:
    QString m_mask;
};

} // namespace platform
