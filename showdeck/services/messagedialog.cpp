#include "messagedialog.h"

#include "services/artwork.h"
#include "services/sharedstate.h"

#include "controls/modal.h"
#include "controls/windowdrag.h"
#include "controls/windowplace.h"
#include "runtime/numbers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;
const QRect kCommand1(28, 144, 105, 41);
const QRect kCommand2(164, 144, 105, 41);
const QRect kTextArea(16, 8, 265, 129);

QImage buttonPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(86, 132, 168));
    g.setColorAt(1, QColor(24, 52, 80));
    p.setBrush(g);
    p.setPen(QPen(QColor(170, 210, 236), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 8, 8);
    return img;
}

// Centred in single precision; a half pixel goes to the even neighbour.
int centredLeft(int inner, int own)
{
    return rt::roundTo<int>(static_cast<double>(static_cast<float>(inner - own) / 2.0f)).value_or(0);
}

QFont designFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(9);
    font.setBold(true);
    return font;
}

// Where a message names files: a path begins with a '/' at the start of a
// word and runs to the ": " that follows it (the reason) or to the end of
// its line, so a file name with blanks stays one path.
std::vector<std::pair<qsizetype, qsizetype>> findPaths(const QString &text)
{
    std::vector<std::pair<qsizetype, qsizetype>> paths;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('/') || (i > 0 && !text[i - 1].isSpace()))
            continue;
        qsizetype end = i;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r') &&
               !(text[end] == QLatin1Char(':') && (end + 1 == text.size() || text[end + 1].isSpace())))
            ++end;
        if (end < text.size() && text[end] == QLatin1Char(':'))
            ++end; // the colon stays with the path, not alone on the next line
        if (end - i > 1)
            paths.emplace_back(i, end - i);
        i = end;
    }
    return paths;
}

// The path as the label may break it: word joiners keep the line breaker
// from breaking after a slash, a hyphen, a dot or a blank. When it cannot
// stand on one line it may break after a folder's slash, never after the
// leading one.
QString unbreakable(QStringView path, bool breakAfterFolders)
{
    QString out;
    out.reserve(path.size() * 2);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (i > 1 && breakAfterFolders && path[i - 1] == QLatin1Char('/'))
            out += QChar(0x200B); // zero width space: a break allowed here
        else if (i > 0 && !c.isLowSurrogate())
            out += QChar(0x2060); // word joiner
        out += c == QLatin1Char(' ') ? QChar(0x00A0) : c;
    }
    return out;
}

// The label's text and font for a message. A path stays whole on one line,
// in smaller letters (down to 7 points) where the design font is too wide;
// a path too long even then is shown in the design font, broken only after
// its folders' slashes.
void showInLabel(QLabel &label, const QString &text)
{
    const auto paths = findPaths(text);
    const int room = label.contentsRect().width();
    const auto widest = [&](const QFont &f) {
        const QFontMetrics metrics(f);
        int w = 0;
        for (const auto &[at, length] : paths)
            w = std::max(w, metrics.horizontalAdvance(text.mid(at, length)));
        return w;
    };
    QFont font = designFont();
    while (widest(font) > room && font.pointSize() > 7)
        font.setPointSize(font.pointSize() - 1);
    const bool oneLine = widest(font) <= room;
    if (!oneLine)
        font = designFont();
    label.setFont(font);
    QString shown;
    qsizetype done = 0;
    for (const auto &[at, length] : paths) {
        shown += QStringView(text).mid(done, at - done);
        shown += unbreakable(QStringView(text).mid(at, length), !oneLine);
        done = at + length;
    }
    shown += QStringView(text).mid(done);
    label.setText(shown);
}

// The height the text box needs to show all of its text without scrolling:
// its lines laid out as the box lays them out (wrapped at the width of its
// viewport, within the document margin, leading included), plus its frame.
int textBoxHeight(const QPlainTextEdit &box)
{
    const QTextDocument &doc = *box.document();
    const qreal margin = doc.documentMargin();
    const QSize viewport = box.maximumViewportSize();
    const qreal lineWidth = std::max<qreal>(1, viewport.width() - 2 * margin);
    // The box scrolls unless its text ends a pixel above the viewport's end.
    qreal needed = 2 * margin + 1;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), doc.defaultFont());
        layout.setTextOption(doc.defaultTextOption());
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            height += line.height() + std::min<qreal>(0, std::ceil(line.leading()));
        }
        layout.endLayout();
        needed += std::ceil(height);
    }
    return int(std::ceil(needed)) + box.height() - viewport.height();
}

ScriptedMessages *g_script = nullptr;
std::unique_ptr<frmMessage> g_form;
bool g_hourglassFromNotice = false;

} // namespace

frmMessage::frmMessage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Window switchers show it: the program's caption, not the form's design name.
    setWindowTitle(QStringLiteral("DMX-Showdeck"));
    setFixedSize(kWidth, kHeight);
    setModal(true);
    const QFont font = designFont();

    Label1 = new QLabel(this);
    Label1->setFont(font);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: rgb(228, 240, 250); background: transparent;"));

    Text1 = new QPlainTextEdit(this);
    Text1->setFont(font);
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines wrap at the box's width: a horizontal bar would only take room.
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    Command1 = new platform::PictureButton(this);
    Command2 = new platform::PictureButton(this);
    for (auto *b : {Command1, Command2}) {
        b->setPicture(buttonPicture(105, 41));
        b->setFont(font);
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, QColor(240, 246, 250));
        b->setPalette(pal);
    }
    m_keys = platform::DialogKeys::install(*this, Command1);
    platform::WindowDrag::install(*this);
    connect(Command1, &platform::PictureButton::Click, this, &frmMessage::Command1_Click);
    connect(Command2, &platform::PictureButton::Click, this, &frmMessage::Command2_Click);
    setAttribute(Qt::WA_TranslucentBackground, false);
}

void frmMessage::ensureLoaded()
{
    if (!m_loaded)
        Form_Load();
}

void frmMessage::Form_Load()
{
    // The design state: controls in their places, captions empty.
    Command1->setGeometry(kCommand1);
    Command2->setGeometry(kCommand2);
    fitTextArea(kTextArea.height());
    Command1->setCaption(QString());
    Command2->setCaption(QString());
    Label1->setText(QString());
    Label1->setFont(designFont());
    Text1->clear();
    Command1->show();
    Command2->show();
    Label1->show();
    Text1->hide();
    Command1->blockSignals(true);
    Command2->blockSignals(true);
    Command1->setValue(false);
    Command2->setValue(false);
    Command1->blockSignals(false);
    Command2->blockSignals(false);
    m_loaded = true;
}

void frmMessage::fitTextArea(int textHeight)
{
    // Taller than the design only, and never taller than the screen's work
    // area: what still does not fit scrolls in the text box.
    int grow = std::max(0, textHeight - kTextArea.height());
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        grow = std::min(grow, std::max(0, screen->availableGeometry().height() - kHeight));
    setFixedSize(kWidth, kHeight + grow);
    Label1->setGeometry(kTextArea.adjusted(0, 0, 0, grow));
    Text1->setGeometry(kTextArea.adjusted(0, 0, 0, grow));
    Command1->move(Command1->x(), kCommand1.y() + grow);
    Command2->move(Command2->x(), kCommand2.y() + grow);
    // Qt owns the mask once set, so nothing is left to release at unload.
    setMask(MakeRegion(width(), height()));
}

QRegion frmMessage::MakeRegion(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // The client area with its corners rounded by a 21 x 21 ellipse, built
    // row by row in the corner bands.
    const double r = 10.5;
    const int band = std::min({11, height / 2, width / 2});
    QRegion shape(0, band, width, std::max(0, height - 2 * band));
    for (int y = 0; y < band; ++y) {
        const double dy = r - (y + 0.5);
        const double inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
        const int x0 = std::min(width / 2, static_cast<int>(std::lround(inset)));
        const QRect row(x0, y, width - 2 * x0, 1);
        shape += row;
        shape += row.translated(0, height - 1 - 2 * y);
    }
    return shape;
}

void frmMessage::Form_Activate()
{
    // Back to the screen's centre on every activation.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const QRect work = screen->availableGeometry();
    // A window grown for a long text keeps clear of the desktop's panels.
    const int top = s.top() + (s.height() - height()) / 2;
    // Through the window places, which see that Qt knows where it shows.
    platform::moveOuter(this, QPoint(s.left() + (s.width() - width()) / 2,
                                     std::clamp(top, work.top(), std::max(work.top(), work.bottom() + 1 - height()))));
}

void frmMessage::Command1_Click(bool value)
{
    if (!value)
        return;
    shared().MessageAnswer = true;
    Command1->setValue(false);
    unload();
}

void frmMessage::Command2_Click(bool value)
{
    if (!value)
        return;
    shared().MessageAnswer = false;
    Command2->setValue(false);
    unload();
}

void frmMessage::unload()
{
    m_loaded = false;
    m_unloading = true;
    done(QDialog::Accepted);
    hide();
    m_unloading = false;
}

void frmMessage::reject()
{
    // Esc that no cancel button took: a question stays up.
}

void frmMessage::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    event->ignore();
    // A notice with only OK is closed as OK closes it.
    platform::DialogKeys::pressButton(m_keys->cancelButton());
}

void frmMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmMessage::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Every activation brings the dialog back to the screen's centre.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmMessage::mousePressEvent(QMouseEvent *event)
{
    // Dragging the body moves the window, as a title bar would (WindowDrag).
    event->accept();
}

void frmMessage::paintEvent(QPaintEvent *)
{
    // Made again only when the window's height changed.
    static QImage background;
    if (background.height() != std::max(height(), kHeight))
        background = artwork::messageBackground(height());
    QPainter p(this);
    p.drawImage(0, 0, background);
}

frmMessage &messageForm()
{
    if (!g_form)
        g_form = std::make_unique<frmMessage>();
    return *g_form;
}

void destroyMessageForm()
{
    g_form.reset();
    if (g_hourglassFromNotice) {
        QApplication::restoreOverrideCursor();
        g_hourglassFromNotice = false;
    }
}

bool MessageDialog(const QString &Kind, const QString &Text, MessageDefault first)
{
    if (!g_hourglassFromNotice)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    g_hourglassFromNotice = false;
    frmMessage &form = messageForm();
    form.ensureLoaded();
    const int innerWidth = form.width();
    if (Kind == QLatin1String("None")) {
        form.Command1->hide();
        form.Command2->hide();
    }
    if (Kind == QLatin1String("YesNo")) {
        form.Command1->show();
        form.Command2->show();
        form.Command1->setCaption(QStringLiteral("Yes"));
        form.Command2->setCaption(QStringLiteral("No"));
    }
    if (Kind == QLatin1String("Yes")) {
        form.Command1->show();
        form.Command2->hide();
        form.Command1->setCaption(QStringLiteral("Yes"));
        form.Command1->move(centredLeft(innerWidth, form.Command1->width()), form.Command1->y());
    }
    if (Kind == QLatin1String("OK")) {
        form.Command1->show();
        form.Command2->hide();
        form.Command1->move(centredLeft(innerWidth, form.Command1->width()), form.Command1->y());
        form.Command1->setCaption(QStringLiteral("OK"));
    }
    // The text area takes the height its text needs, as far as the screen allows.
    form.fitTextArea(kTextArea.height());
    if (shared().MessageUseTextBox) {
        form.Text1->setPlainText(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        form.Text1->show();
        form.fitTextArea(textBoxHeight(*form.Text1));
    } else {
        form.Text1->hide();
        showInLabel(*form.Label1, Text);
        form.fitTextArea(form.Label1->heightForWidth(form.Label1->width()));
    }
    // Escape closes a notice whose only answer is OK; a question waits for
    // its answer.
    form.keys()->setCancelButton(Kind == QLatin1String("OK") ? form.Command1 : nullptr);
    form.keys()->setDefaultButton(first == MessageDefault::No && Kind == QLatin1String("YesNo") ? form.Command2
                                                                                                : form.Command1);
    if (Kind != QLatin1String("None")) {
        QApplication::restoreOverrideCursor();
        if (g_script) {
            form.setModal(true);
            form.show();
            g_script->run(form, Kind, Text);
        } else {
            platform::runModal(form);
        }
        // A window that is somehow still up is put away; the answer stays
        // the one its buttons gave.
        if (form.isVisible())
            form.hide();
    } else {
        // The notice keeps the hourglass until the next dialog.
        g_hourglassFromNotice = true;
        form.setModal(false);
        form.show();
        form.repaint();
    }
    return shared().MessageAnswer;
}

ScriptedMessages::ScriptedMessages(std::deque<bool> answers)
    : m_answers(std::move(answers))
    , m_previous(g_script)
{
    g_script = this;
}

ScriptedMessages::~ScriptedMessages()
{
    g_script = m_previous;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Asked &a : m_asked)
        out << a.text;
    return out;
}

void ScriptedMessages::run(frmMessage &form, const QString &kind, const QString &text)
{
    Asked a;
    a.kind = kind;
    a.text = text;
    a.textBox = !form.Text1->isHidden();
    a.yesVisible = !form.Command1->isHidden();
    a.noVisible = !form.Command2->isHidden();
    a.yesCaption = form.Command1->caption();
    a.noCaption = form.Command2->caption();
    a.yesLeft = form.Command1->x();
    a.noFirst = form.keys()->defaultButton() == form.Command2;
    m_asked.push_back(a);
    bool yes = !a.noVisible;
    if (!m_answers.empty()) {
        yes = m_answers.front();
        m_answers.pop_front();
    }
    if (yes || !a.noVisible)
        form.Command1->setValue(true);
    else
        form.Command2->setValue(true);
}
