#pragma once

// A label for a figure that changes many times a second: the show's clock,
// new ten times a second while a show plays. A plain label lays its whole
// text out again on every paint; this one lays out each character once and
// keeps it, so a new figure costs only the drawing of its characters. A
// text of more than one line, a rich text, a picture or a frame is drawn as
// a label draws it.

#include <QLabel>
#include <QStaticText>

#include <unordered_map>

class FigureLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Whether the text shown now is drawn by its kept characters.
    bool drawsByCharacter() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Character
    {
        QStaticText text;
        qreal advance = 0;
    };
    const Character &character(QChar c);

    std::unordered_map<char16_t, Character> m_characters;
};
