/*
 * Lets the user type a note, keeps its state in fields owned by the screen, and paints the lines
 * into the screen's picture. The buttons and the check box change the state first and then call
 * m_redraw, whose drawing is expected to come back through note(). The memo holds the text itself,
 * so removing a note from the screen does not erase what was typed. Docking is separate from this:
 * dockTo remembers a rectangle, and showEvent places the window again from then on.
 */
#include "common/tform_9.h"

#include "controls/ownedwindow.h"
#include "controls/windowplace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

// NoteFields holds references, so the screen's variables must outlive this window.
TForm_9::TForm_9(NoteFields fields, std::function<void()> redraw, int height, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_f(fields), m_redraw(std::move(redraw))
{
    setWindowTitle(QStringLiteral("Add Text"));
    resize(293, height);
    auto *outer = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    outer->addWidget(Memo1, 1);
    Label1 = new QLabel(QStringLiteral("Right click the screen to change the text position"), this);
    outer->addWidget(Label1);
    CheckBox1 = new QCheckBox(QStringLiteral("Transparent text"), this);
    outer->addWidget(CheckBox1);
    auto *row = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Add Text on Screen"), this);
    Button2 = new QPushButton(QStringLiteral("Remove"), this);
    Button3 = new QPushButton(QStringLiteral("Close"), this);
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addWidget(Button3);
    outer->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // The clicked signal comes from the user only, so setChecked in FormCreate and notePlaced
    // causes no redraw.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });

    // The hidden "Edit" menu: its items work through their shortcuts while
    // the focus is anywhere in the window (the memo handles its own keys).
    auto item = [this](const QKeySequence &key, void (TForm_9::*handler)()) {
        auto *a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        addAction(a);
    };
    item(QKeySequence::Copy, &TForm_9::Copy1Click);
    item(QKeySequence::Paste, &TForm_9::Paste1Click);
    item(QKeySequence::SelectAll, &TForm_9::SelectAll1Click);
    platform::keepPlace(this);
    platform::followOwner(this);
    // Comes last because it uses the widgets made above.
    FormCreate();
}

// Resets the screen's own note state too, since m_f refers to it, but does not redraw.
void TForm_9::FormCreate()
{
    Memo1->clear();
    m_f.shown = false;
    m_f.transparent = false;
    CheckBox1->setChecked(false);
    placedControls(false);
}

void TForm_9::open()
{
    platform::bringToFront(this);
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TForm_9::placedControls(bool placed)
{
    Label1->setVisible(placed);
    Button2->setEnabled(placed);
}

void TForm_9::Button1Click()
{
    // Set before the redraw, because note() draws nothing while this is false. Pressing the button
    // again redraws with the text as it is now.
    m_f.shown = true;
    if (m_redraw)
        m_redraw();
    placedControls(true);
}

void TForm_9::Button2Click()
{
    m_f.shown = false;
    if (m_redraw)
        m_redraw();
    placedControls(false);
}

void TForm_9::Button3Click()
{
    close();
}

void TForm_9::CheckBox1Click()
{
    m_f.transparent = CheckBox1->isChecked();
    if (m_redraw)
        m_redraw();
}

void TForm_9::Copy1Click()
{
    Memo1->copy();
}

void TForm_9::Paste1Click()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // A clipboard holding only a picture, for example, leaves the memo as it is.
    if (data && data->hasText())
        Memo1->paste();
}

void TForm_9::SelectAll1Click()
{
    Memo1->selectAll();
}

// An empty memo gives no lines, not one empty line. A trailing line break does count: "a" followed
// by a break gives two entries, "a" and an empty one.
QStringList TForm_9::lines() const
{
    const QString text = Memo1->toPlainText();
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

void TForm_9::setLines(const QStringList &lines)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// Only brings the controls in line: the caller sets the note state and redraws.
void TForm_9::notePlaced()
{
    CheckBox1->setChecked(m_f.transparent);
    placedControls(true);
}

void TForm_9::note(QPainter &p, const NoteLook &look) const
{
    if (!m_f.shown)
        return;
    p.save();
    p.setFont(look.font);
    p.setPen(look.text);
    p.setBackground(look.brush);
    // In opaque mode Qt fills the background of the text with the brush set above.
    p.setBackgroundMode(m_f.transparent ? Qt::TransparentMode : Qt::OpaqueMode);
    const QStringList text = lines();
    const int w = p.device() ? p.device()->width() : 0;
    const int h = QFontMetrics(look.font).height();
    for (int i = 0; i < text.size(); ++i) {
        // With y at 20 and a pitch of 13 the lines start at 20, 33 and 46.
        const int top = int(m_f.y) + look.pitch * i;
        // The rectangle reaches from x to the device's right edge. An x beyond that edge gives a
        // width of 0 instead of a negative one.
        p.drawText(QRect(m_f.x, top, std::max(0, w - int(m_f.x)), h), Qt::AlignLeft | Qt::AlignTop,
                   text[i]);
    }
    p.restore();
}

void TForm_9::dockTo(const QRect &owner, const QSize &stored)
{
    // A size with a zero or negative side counts as empty, so the default argument keeps the
    // present size.
    if (!stored.isEmpty())
        platform::resizeOuter(this, stored);
    dock(owner);
    // Docked again each time it shows: its width is sure only then, and its
    // owner may have moved or changed size since.
    m_dockedTo = owner;
}

void TForm_9::dock(const QRect &owner)
{
    QRect place = platform::outerGeometry(this);
    // Never narrower than its content needs.
    place.setSize(platform::fittedOuterSize(this, place.size()));
    // Below the window's title bar, so that its buttons stay free.
    const QWidget *window = parentWidget() ? parentWidget()->window() : this;
    const int titleBar = platform::frameMargins(window).top();
    // Uses the width after fitting, so the size must be set first. An owner at left 100, 800 wide,
    // puts a 300 wide window at x 600, with the right edges in line.
    place.moveTopLeft(QPoint(owner.left() + owner.width() - place.width(), owner.top() + titleBar));
    platform::setOuterGeometry(this, place);
}

void TForm_9::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Until dockTo has been called, showing the window does not move it.
    if (m_dockedTo) {
        // The corner its owner has now (widened and narrowed back, or the
        // scope in the recorder's place), not the one it had last time.
        const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
        // Without a visible owner window the rectangle from the last dockTo serves instead.
        dock(window && window->isVisible() ? platform::outerGeometry(window) : *m_dockedTo);
    }
}
