/*
 * Runs a frequency sweep: sets the generator, reads the oscilloscope, then writes a memo line and
 * a piece of trace for each point. run() takes ownership of both instruments, steps f through
 * point() until the right edge or a stop, and finishes in end(). point() calls measure(), which
 * calls acquire() until the reading is accepted. Everything that ends a sweep early sets
 * BodeStopRequest, which the loops test, while m_cut keeps the cause for the closing message. The
 * range found at the start fixes the memo's unit for the whole sweep.
 */
#include "bodesweep.h"

#include "bodepicture.h"
#include "bodestate.h"

#include "scope/globals.h"

#include <QPoint>

#include <algorithm>
#include <cmath>

using namespace bode;

// 250 is the one value shared by two captions, so the horizontal scale decides between them; a
// value not listed gives an empty caption.
QString sweepTimeCaption(int32_t timeValue, int horizScale0)
{
    switch (timeValue) {
    case 10000000: return QStringLiteral("100ms");
    case 5000000: return QStringLiteral("50ms");
    case 500000: return QStringLiteral("5ms");
    case 200000: return QStringLiteral("2ms");
    case 50000: return QStringLiteral("0.5ms");
    case 20000: return QStringLiteral("0.2ms");
    case 5000: return QStringLiteral("50us");
    case 2000: return QStringLiteral("20us");
    case 250:
        if (horizScale0 == 10)
            return QStringLiteral("5us");
        if (horizScale0 == 4)
            return QStringLiteral("2us");
        return QString();
    default: return QString();
    }
}

BodeSweep::BodeSweep(BodeState &s, InstrumentGlobals &g, BodeScope &scope, BodeGenerator &gen, BodeView &view)
    : m_s(s)
    , m_g(g)
    , m_scope(scope)
    , m_gen(gen)
    , m_view(view)
{}

// Built anew from the live settings at each call, so a setting changed during the sweep counts
// from the next step.
PlanSettings BodeSweep::plan() const
{
    PlanSettings p;
    p.range = m_s.BodeRange;
    p.span = m_s.BodeSpan;
    p.logSteps = m_s.BodeLogSteps;
    p.logScale = m_s.BodeLogScale;
    p.startDC = m_s.BodeStartDC;
    p.stepTicks = stepTicksOf(m_s.BodeFreqStep);
    p.width = m_view.picture().plotWidth();
    return p;
}

void BodeSweep::run()
{
    // Two owners of the generator or the scope would write over each other.
    if (!m_s.BodeRunning) {
        const Owner other = m_g.Owners.heldBy(Ownership::Both);
        if (other != Owner::User && other != Owner::Sweep) {
            m_view.stopPressed();
            m_view.messageText(Ownership::refusalText(other, QStringLiteral("A sweep can start"))
                                   .replace(QLatin1Char('\r'), QLatin1Char(' ')));
            return;
        }
    }
    // Taken before the sweep writes anything: what it finds (a running
    // scope among it) is what it gives back.
    const bool starts = !m_s.BodeRunning;
    // Once taken, ownership is given back in end(), so a started sweep must not return before
    // reaching it.
    if (starts)
        m_g.Owners.take(SweepKey{}, Ownership::Both, [this](const QString &why) {
            // Another path took what the sweep drives: it ends at its next check.
            if (!m_s.BodeStopRequest) {
                // The first cause stands: once a stop is requested, a later one does not replace
                // it.
                m_cut = Cut::Ended;
                m_endedBy = why;
            }
            m_s.BodeStopRequest = true;
            m_s.BodePaused = false;
            m_scope.stopAcquisition();
        });
    m_scope.releaseRun();
    // The next take() moves this 0 into previous, so an older reading cannot pass as a stable
    // match.
    m_rep.current = 0;
    if (!starts)
        return;
    m_s.BodeRunning = true;
    m_s.BodeAutoScaleSweep = m_s.BodeAutoScale;
    m_cut = Cut::None;
    BodePicture &pic = m_view.picture();
    if (!m_s.BodeMultiTrace) {
        m_view.clearMemo();
        m_s.BodeUnsaved = false;
        m_view.gridAndTexts();
    } else {
        m_view.replot();
    }
    // Comes after the grid and texts or the replot, since the margins copied here must already
    // hold the captions.
    pic.freezeFrame();
    m_view.sweepControls(true);
    m_s.BodePaused = false;
    m_view.waitTimer(0);
    m_s.BodeWaitElapsed = true;
    m_s.BodeStopRequest = false;

    m_scope.oscilloscopeMode();
    m_scope.triggerOff();
    m_scope.showCh1();
    m_gen.showDisplay(false);
    m_gen.sine();

    const size_t colour = static_cast<size_t>(std::clamp(m_s.BodeTraceIndex, 0, 100));
    pic.setPen(m_s.BodeMultiTrace ? m_s.BodeTraceColors[colour] : m_s.BodeColors.trace);
    // Later readings are converted to this range's unit and, with the automatic scale, plotted
    // against its full scale.
    const RangeRow &start = rangeRow(m_g.AttCh1);
    m_plotFs = start.fs;
    m_milli = start.milli;
    const QString unit = unitText(start);
    m_view.unitCaption(unit);
    m_view.appendMemo(headerLine(unit));

    m_decade = 0;
    const int m = pic.margin(), w = pic.plotWidth();
    int64_t f = firstF(plan());
    bool first = true;
    // A step of at least one tick always moves on, so the loop ends at the
    // right edge; the bound only guards against a plan that never does.
    for (size_t n = 0; n < 10'000'000; ++n) {
        if (!point(f, first))
            break;
        first = false;
        // The point that reaches the right edge, x = 515 for a width of 500 and a margin of 15, is
        // still drawn and is the last.
        if (!(m_lastX < w + m) || m_s.BodeStopRequest)
            break;
        f = nextF(f, plan()); // a new step counts from here on
    }
    end();
    switch (m_cut) {
    case Cut::None: break;
    case Cut::NoAnswer:
        m_view.messageText(QStringLiteral("No data from the oscilloscope at %1Hz: the sweep stopped.").arg(m_pointText));
        break;
    case Cut::Stopped:
        m_view.messageText(QStringLiteral("The oscilloscope's acquisition at %1Hz was stopped outside the plotter: "
                                          "the sweep stopped.")
                               .arg(m_pointText));
        break;
    case Cut::GeneratorGone:
        m_view.messageText(
            QStringLiteral("The function generator closed at %1Hz: the sweep stopped.").arg(m_pointText));
        break;
    case Cut::Ended:
        // "the function generator was closed" at 300Hz.
        m_view.messageText(QStringLiteral("%1%2 at %3Hz: the sweep stopped.")
                               .arg(m_endedBy.left(1).toUpper(), m_endedBy.mid(1), m_pointText));
        break;
    }
}

// Returns false when measure() is cut short; the point then leaves no memo line and no trace.
bool BodeSweep::point(int64_t f, bool first)
{
    BodePicture &pic = m_view.picture();
    const int m = pic.margin(), h = pic.plotHeight();
    const int32_t range = m_s.BodeRange, span = m_s.BodeSpan;

    bool decadeChanged = false;
    const double hz = frequencyHz(f, range, span);
    m_gen.setFrequency(hz);
    const QString fText = frequencyText(hz);
    m_pointText = fText;
    if (hz >= 10000)
        m_gen.setFrequency(generatorFrequency(f, range, span));
    if (f == 0) {
        m_gen.setFrequency(1);
        m_gen.trackBar1Zero();
        m_gen.range(QStringLiteral("10"));
        m_gen.showBusy();
        m_scope.timeDiv(QStringLiteral("100ms"));
    } else {
        // Needed after a DC point, where measure() leaves the generator on type 9.
        m_gen.setFunctionType(1);
    }
    if (const auto row = decadeSwitch(hz, m_decade)) {
        m_gen.sineCount();
        m_gen.trackBar1Zero();
        m_gen.range(QString::fromLatin1(row->genRange));
        m_scope.timeDiv(QString::fromLatin1(row->timeDiv));
        m_decade = row->index;
        decadeChanged = true;
    }
    // Read after the decade switch, since that may have just changed the time base.
    for (const QString &caption : timeRefinements(hz, sweepTimeCaption(m_g.TimeValue, m_g.HorizScale[0])))
        m_scope.timeDiv(caption);
    m_view.statusText(QStringLiteral("Running ") + fText + QStringLiteral("Hz"));

    // Measure; pause; with the automatic scale, switch and measure again.
    for (;;) {
        if (!measure(f, decadeChanged))
            return false;
        if (m_s.BodePaused)
            pauseWait(QStringLiteral("        Click \"Pause\" to continue."));
        if (!m_s.BodeAutoScale)
            break;
        // A switch repeats the whole measurement on the new range, wait time included; nullopt
        // accepts the reading.
        const auto to = autoScaleSwitch(m_g.RmsVolts, rangeRow(m_g.AttCh1));
        if (!to)
            break;
        m_scope.voltsCh1(*to);
        m_view.statusText(QStringLiteral("Changing Voltage Scale..."));
    }

    const RangeRow &now = rangeRow(m_g.AttCh1);
    const double rms = m_g.RmsVolts;
    const QString vText = voltText(rms, m_milli, now.milli);
    double v = rms;
    // With the automatic scale the range may differ from point to point, so the value is brought
    // to the start range's unit and m_plotFs stays as it was. Otherwise the plot follows the
    // present range.
    if (m_s.BodeAutoScale)
        v = convertReading(rms, m_milli, now.milli);
    else
        m_plotFs = now.fs;
    const QString dbText = dbvText(rms, now);
    // A reading of zero has no dB level and goes to the bottom edge.
    const int y = rms > 0 ? levelY(v, m_plotFs, m_s.BodeDbPerDiv, h) : h;

    double degrees = 0;
    std::optional<QString> phase;
    if (m_s.BodePhasePlot) {
        degrees = f == 0 ? 0.0 : m_scope.phase();
        if (!std::isfinite(degrees))
            degrees = 0;
        phase = phaseText(degrees);
    }
    m_view.appendMemo(memoLine(f == 0 ? QString() : fText, vText, dbText, phase));
    m_s.BodeUnsaved = true;

    m_lastX = m + xOffsetTicks(f, plan());
    const QPoint amp(m_lastX, m + y);
    const QPoint ph(m_lastX, m + phaseY(degrees, h));
    if (first)
        pic.startTrace(amp, ph);
    else
        pic.traceTo(amp, m_s.BodePhasePlot ? &ph : nullptr);
    m_view.pictureChanged();

    m_view.messageText(pointMessage(y, h, m_g.DcMeanCounts));
    // A pause requested after the measurement holds the sweep here, with the point already drawn.
    if (m_s.BodePaused)
        pauseWait(QStringLiteral("     Click Pause to continue."));
    return true;
}

// Leaves the reading in RmsVolts, or returns false when acquire() reports a stop. The DC point
// takes the level at two generator settings, each read after its third acquisition; other points
// repeat until takeAnother() is satisfied.
bool BodeSweep::measure(int64_t f, bool decadeChanged)
{
    if (f == 0) {
        double dc[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            if (i == 0)
                m_gen.dcnCount();
            else
                m_gen.dcpCount();
            m_gen.setFunctionType(9);
            m_gen.apply();
            m_gen.displayText(i == 0 ? QStringLiteral("+DC               ") : QStringLiteral("-DC               "));
            m_gen.showDisplay(true);
            for (int k = 0; k < 3; ++k)
                if (!acquire())
                    return false;
            m_scope.rmsOut();
            dc[i] = m_g.DcVolts;
        }
        m_g.RmsVolts = m_g.NoScope ? 2.0 : dcStepRms(dc[0], dc[1]);
        if (m_g.NoScope)
            m_g.DcMeanCounts = 128;
        return true;
    }

    m_gen.showDisplay(true);
    if (!decadeChanged)
        m_gen.apply();
    m_rep.startPoint();
    if (m_s.BodeWaitSeconds > 0) {
        // Cleared before the timer starts; takeAnother() asks for more until it is true again. The
        // product below is 64-bit, as the milliseconds of a long wait would overflow 32 bits.
        m_s.BodeWaitElapsed = false;
        m_view.waitTimer(int64_t{m_s.BodeWaitSeconds} * 1000);
    }
    do {
        if (!acquire())
            return false;
        m_scope.rmsOut();
        if (m_g.NoScope) {
            // Without an instrument the reading is a fixed 2.0, and 128 counts lie within 65..191,
            // so takeAnother() does not repeat because of the level.
            m_g.RmsVolts = 2.0;
            m_g.DcMeanCounts = 128;
        }
        m_rep.take(m_g.RmsVolts);
    } while (takeAnother(m_rep, f, stepTicksOf(m_s.BodeFreqStep), m_s.BodeWaitElapsed, m_g.DcMeanCounts));
    return true;
}

bool BodeSweep::acquire()
{
    // What the screen held before is never taken for this point's reading.
    if (!m_g.NoScope && !m_s.BodeStopRequest) {
        const BodeScope::Single got = m_scope.single();
        // The stop flag is tested again because it can change during single(); a stop that came in
        // meanwhile keeps its own cause.
        if (got != BodeScope::Single::Frame && !m_s.BodeStopRequest) {
            m_cut = got == BodeScope::Single::NoAnswer ? Cut::NoAnswer : Cut::Stopped;
            m_s.BodeStopRequest = true;
        }
    }
    m_scope.pump();
    generatorCheck();
    // Without the instrument nothing is measured: only the wait time holds
    // the point, and waiting for it sleeps.
    if (m_g.NoScope && !m_s.BodeStopRequest && !m_s.BodeWaitElapsed)
        m_scope.idle();
    return !m_s.BodeStopRequest;
}

void BodeSweep::generatorCheck()
{
    // The generator's program-ending close takes the signal away.
    if (m_gen.exists())
        return;
    if (!m_s.BodeStopRequest)
        m_cut = Cut::GeneratorGone;
    m_s.BodeStopRequest = true;
}

void BodeSweep::pauseWait(const QString &text)
{
    m_view.messageText(text);
    // The flags change only inside the calls made by this loop, so pump() has to run in each
    // round. idle() is skipped as soon as the pause is over.
    while (m_s.BodePaused && !m_s.BodeStopRequest) {
        m_scope.pump();
        generatorCheck();
        if (m_s.BodePaused && !m_s.BodeStopRequest)
            m_scope.idle();
    }
}

// Reached once by each started sweep, whatever ended it. The frame is released and the instruments
// are given back before the replot, and BodeAutoScaleSweep stays set until that is done.
void BodeSweep::end()
{
    m_view.statusText(QString());
    m_view.stopPressed();
    m_s.BodeRunning = false;
    m_view.picture().releaseFrame();
    m_view.sweepControls(false);
    // The instruments go back as the sweep found them (CH1's range that the
    // automatic scale switched among them, which the plot redraws below),
    // then a path that waited for the sweep's end writes over them.
    m_g.Owners.give(SweepKey{});
    m_view.replot();
    m_s.BodeAutoScaleSweep = false;
}
