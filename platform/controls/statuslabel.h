#pragma once

#include <QLabel>
#include <QStringList>

namespace platform {

// A window's status line: its text in the room the window gives it, never
// more. A long text wraps at word ends onto the lines the status line has
// and what still does not fit ends in "..."; the whole text is its tool tip
// then. It asks for no width of its own, so a long message never widens its
// window (nor the size the window stores), and its height stays the same
// whatever it shows. text() is the whole text.
class StatusLabel : public QLabel
{
public:
    explicit StatusLabel(QWidget *parent = nullptr, int lines = 1);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int lineCount() const { return m_lines; }
    // The lines as they show at the label's width now.
    QStringList shownLines() const;
    // The text as it shows at `width` pixels.
    QStringList linesFor(int width) const;
    bool isCut() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_lines;
};

} // namespace platform
