#include "wavesequence.h"

#include "seqtimer.h"

#include <climits>

namespace {

constexpr int kEngineMs = 50;

} // namespace

WaveSequence::WaveSequence(SequenceGenerator &generator, SequenceView &view)
    : m_gen(generator)
    , m_view(view)
{}

void WaveSequence::setTimers(SeqTimer *stepTimer, SeqTimer *countdownTimer)
{
    m_timer1 = stepTimer;
    m_countdown = countdownTimer;
    m_timer1->onTimer = [this] { Timer1Timer(); };
    m_countdown->onTimer = [this] { FastTimer1Timer(); };
}

bool WaveSequence::active() const
{
    return !SeqStopFlag || m_timer1->enabled() || m_applying;
}

void WaveSequence::run()
{
    m_view.showNextStep(false, false);
    SeqLineIndex = 0;
    SeqStopFlag = false;
    m_timer1->setEnabled(true);
    m_view.enableRunOpen(false);
    if (serialMode)
        m_view.clearList();
}

void WaveSequence::exit()
{
    m_view.showNextStep(false, false);
    SeqStopFlag = true;
    m_timer1->setEnabled(false);
    m_timer1->setInterval(kEngineMs);
    m_timer1->setEnabled(true);
}

void WaveSequence::nextStep()
{
    // A press while a step is applied belongs to no wait: it is dropped
    // rather than starting the next step inside this one.
    if (!SeqStopFlag && !m_timer1->enabled() && !m_applying)
        m_timer1->setEnabled(true);
}

void WaveSequence::stop()
{
    if (!active())
        return;
    exit();
    if (!m_applying)
        Timer1Timer();
}

void WaveSequence::startSoon()
{
    if (m_applying)
        m_startWhenDone = true;
    else
        m_timer1->setEnabled(true);
}

void WaveSequence::receive(const QByteArray &bytes)
{
    bool added = false;
    for (const QByteArray &line : m_receiver.feed(bytes)) {
        m_view.appendLine(QString::fromLatin1(line));
        added = true;
    }
    if (added && !SeqStopFlag && !m_timer1->enabled())
        startSoon();
}

void WaveSequence::FastTimer1Timer()
{
    if (SeqCountdown > INT32_MIN)
        --SeqCountdown;
    m_view.showCountdown(SeqCountdown);
}

void WaveSequence::Timer1Timer()
{
    // The generator's transfers let other handlers run: a tick that comes
    // while a step is applied never starts a second one inside it.
    if (m_applying)
        return;
    m_applying = true;
    m_startWhenDone = false;
    m_gen.scopeButtons(false);
    m_timer1->setEnabled(false);
    m_countdown->setEnabled(false);
    if (SeqStopFlag)
        stopSequence();
    else
        step();
    m_applying = false;
    // A line that arrived during the step plays after it.
    if (m_startWhenDone && !SeqStopFlag && !m_timer1->enabled())
        m_timer1->setEnabled(true);
    m_startWhenDone = false;
    m_gen.scopeButtons(true);
}

void WaveSequence::step()
{
    wavelist::StepLine l;
    for (;;) {
        const QString text = m_view.line(SeqLineIndex);
        ++SeqLineIndex;
        l = wavelist::parseLine(text);
        if (l.status != wavelist::StepLine::Status::Short)
            break;
        --SeqLineIndex;
        if (SeqLineIndex > 0 && SeqRepeat) {
            SeqLineIndex = 0;
            continue;
        }
        endRule();
        return;
    }
    if (l.status == wavelist::StepLine::Status::MissingSeparator) {
        m_view.warning(QStringLiteral("Missing data or missing separator (Tab) on the line %1 of the input data.")
                           .arg(SeqLineIndex));
        endRule();
        return;
    }
    if (l.libraryFile)
        m_gen.setLibraryFile(*l.libraryFile);
    m_view.showFields(l.fields);
    if (l.status == wavelist::StepLine::Status::BadNumber) {
        m_view.warning(QStringLiteral("Error on line %1 of the input data.").arg(SeqLineIndex));
        endRule();
        return;
    }

    // Each offset mode releases the function buttons and switches the
    // output off.
    if (m_gen.autoOffset())
        m_gen.GroundFixedNegativePeak1Click();
    if (m_gen.peakOffset())
        m_gen.FixedNegativePeak1Click();
    const int fn = l.function;
    const bool basic = fn >= 1 && fn <= 3;
    if (basic) {
        m_gen.releaseFunctionButtons();
        m_gen.outputOff();
    }
    m_gen.pressRange(wavelist::rangeIndexFor(l.frequency));
    const wavelist::StepSettings s = wavelist::settingsFor(l, m_gen.rangeIndex());
    m_gen.set_fg(s.frequency, s.offset, s.voltage);
    m_gen.setOutputOff(false);
    if (basic) {
        m_gen.pressFunction(fn);
    } else if (fn == 4) {
        // A library that cannot be read: the settings go to the function
        // that is set.
        if (m_gen.file3_count())
            m_gen.libraryFunction();
        m_gen.Timer8Timer();
    } else {
        m_gen.Timer8Timer();
    }

    const wavelist::StepTiming t = wavelist::timingFor(l.time, m_timer1->interval());
    if (l.time > 0)
        m_timer1->setInterval(t.intervalMs);
    if (SeqStopFlag) // "Exit" while the step was applied
        m_timer1->setInterval(kEngineMs);
    if (l.time != 0) {
        m_view.showNextStep(false, false);
        m_timer1->setEnabled(true);
        SeqCountdown = t.countdown;
        m_countdown->setEnabled(true);
        return;
    }
    if (!serialMode && !SeqStopFlag)
        m_view.showNextStep(true, true);
    m_timer1->setInterval(kEngineMs);
    m_timer1->setEnabled(false);
    SeqCountdown = 0;
    m_countdown->setEnabled(false);
    // A wait that nothing would end once "Exit" was pressed: the stop follows.
    if (SeqStopFlag)
        m_timer1->setEnabled(true);
}

void WaveSequence::endRule()
{
    if (serialMode) {
        m_view.clearList();
        SeqLineIndex = 0;
    }
    stopSequence();
}

void WaveSequence::stopSequence()
{
    m_gen.releaseFunctionButtons();
    m_gen.outputOff();
    const QString zero = QStringLiteral("0");
    m_view.showFields({zero, zero, zero, zero, zero});
    if (!serialMode || SeqStopFlag)
        m_view.enableRunOpen(true);
    m_timer1->setEnabled(false);
    m_countdown->setEnabled(false);
    m_timer1->setInterval(kEngineMs);
    m_view.showNextStep(false, false);
    // From a file nothing runs now; the serial list waits for lines.
    if (!serialMode)
        SeqStopFlag = true;
}
