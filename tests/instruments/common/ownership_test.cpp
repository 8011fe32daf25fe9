// One owner at a time drives the generator's output and one the scope's
// acquisition: the user, a Bode sweep, the wave sequence, a settings recall,
// a remote command or the transient recorder while it records. Every writer tried under every owner, in the
// program's own windows in demo mode; the user's clicks go through the mouse.

#include "common/ownership.h"
#include "bode/tbode_plot.h"
#include "recorder/tform1_rec.h"
#include "instruments/support/appwindowsrig.h"
#include "instruments/support/testkeys.h"
#include "remote/tformx1.h"
#include "scope/speedbutton.h"
#include "scope/timebase.h"

#include "controls/modal.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::AppRig;

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

// What a writer does under an owner that drives what it writes.
enum class Outcome {
    Acts,    // it writes (the user's, or an output the owner leaves alone)
    Held,    // its control waits: nothing changes, nothing is said
    Refused, // nothing changes; one message names the owner
    Ends,    // the owner's run ends; one message says why
};

const char *outcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Acts: return "acts";
    case Outcome::Held: return "held";
    case Outcome::Refused: return "refused";
    case Outcome::Ends: return "ends the run";
    }
    return "";
}

struct WriterCase
{
    const char *name;
    unsigned outputs;   // what it writes
    Outcome underOther; // under an owner of those
    std::function<void(AppRig &)> act;
    // What the writer changes, as text: before and after are compared.
    std::function<QString(AppRig &)> state;
    // The owner that lets the user make this write during its run.
    std::optional<Owner> allowedBy = std::nullopt;
};

// The owner of each output during its run.
unsigned outputsOf(Owner o)
{
    switch (o) {
    case Owner::User: return 0;
    case Owner::Sweep: return Ownership::Both;
    case Owner::Sequence: return Ownership::Generator;
    case Owner::Recall: return Ownership::Both;
    case Owner::Remote: return Ownership::Acquisition;
    case Owner::Recorder: return Ownership::Acquisition;
    }
    return 0;
}

const char *ownerKey(Owner o)
{
    switch (o) {
    case Owner::User: return "user";
    case Owner::Sweep: return "sweep";
    case Owner::Sequence: return "sequence";
    case Owner::Recall: return "recall";
    case Owner::Remote: return "remote";
    case Owner::Recorder: return "recorder";
    }
    return "";
}

const QString kClosed = QStringLiteral("the function generator was closed");

// A setup file whose generator amplitude (3.3 Vpp) no owner sets.
QString amplitudeSetup(AppRig &rig)
{
    auto &s = *rig.g.Generator;
    const double amplitude = s.GenAmplitude;
    rig.gen().set_fg(s.GenFrequency, 0, 3.3);
    const QString path = rig.dir.filePath(QStringLiteral("amplitude.set"));
    EXPECT_TRUE(rig.scope().saveSetupTo(path));
    rig.gen().set_fg(s.GenFrequency, 0, amplitude);
    return path;
}

void pollRemote(AppRig &rig)
{
    rig.windows->remoteWindow.Timer1.fire();
    QCoreApplication::processEvents();
}

// An item added to a window's menu later, that calls `handler`, chosen.
void addedItem(QWidget &window, const std::function<void()> &handler)
{
    QAction item(QStringLiteral("Added"), &window);
    QObject::connect(&item, &QAction::triggered, &window, handler);
    item.trigger();
}

std::vector<WriterCase> writers()
{
    using O = Outcome;
    constexpr unsigned Gen = Ownership::Generator, Acq = Ownership::Acquisition, Both = Ownership::Both;
    return {
        {"generator Square", Gen, O::Held, [](AppRig &r) { click(r.gen().SpeedButton11); },
         [](AppRig &r) {
             return QStringLiteral("%1 %2").arg(r.g.Generator->GenFunctionType).arg(r.gen().SpeedButton11->isDown());
         }},
        {"More Functions Noise", Gen, O::Held,
         [](AppRig &r) {
             r.windows->generatorWindows.moreFunctions.show();
             click(r.windows->generatorWindows.moreFunctions.SpeedButton2);
         },
         [](AppRig &r) {
             return QStringLiteral("%1 %2 %3 %4")
                 .arg(r.g.Generator->GenFunctionType)
                 .arg(r.windows->generatorWindows.moreFunctions.SpeedButton2->isDown())
                 .arg(r.gen().TrackBar1->isHidden())
                 .arg(r.gen().SpeedButton34->isHidden());
         }},
        {"Fine Tune Apply", Gen, O::Held,
         [](AppRig &r) {
             TForm8 &fine = r.windows->generatorWindows.fineTune;
             fine.TrackBar1->setValue(36);
             for (QPushButton *b : fine.findChildren<QPushButton *>())
                 if (b->text() == QLatin1String("Apply")) {
                     click(b);
                     break;
                 }
         },
         [](AppRig &r) { return QString::number(r.g.Generator->GenCalGain); }},
        {"Wave Editor preview", Gen, O::Refused,
         [](AppRig &r) {
             r.windows->generatorWindows.waveEditor.Memo1->setPlainText(QStringLiteral("10\n20\n"));
             r.windows->generatorWindows.waveEditor.SpeedButton4Click();
         },
         [](AppRig &r) { return QString::number(r.g.Generator->GenSecondBuffer.at(0)); }},
        {"wave sequence Run", Gen, O::Refused,
         [](AppRig &r) {
             r.sequence().Memo1->setPlainText(QStringLiteral("1,1,2,1,0,5\n"));
             click(r.sequence().Button1);
         },
         [](AppRig &r) { return QString::number(r.sequence().engine().active()); }},
        {"Recall Settings", Both, O::Refused,
         [](AppRig &r) { r.scope().recallSetupFrom(r.dir.filePath(QStringLiteral("amplitude.set"))); },
         [](AppRig &r) { return QString::number(r.g.Generator->GenAmplitude); }},
        {"Save Settings", Both, O::Refused,
         [](AppRig &r) { r.scope().saveSetupTo(r.dir.filePath(QStringLiteral("saved.set"))); },
         [](AppRig &r) { return QString::number(QFile::exists(r.dir.filePath(QStringLiteral("saved.set")))); }},
        {"generator Hardware Setup", Gen, O::Refused,
         [](AppRig &r) {
             const platform::ScopedModalScript answer([&r](QDialog &d) {
                 r.windows->generatorWindows.state.GenLptSlow = !r.g.Generator->GenLptSlow; // what a choice there writes
                 d.accept();
             });
             r.gen().HardwareSetup1Click();
         },
         [](AppRig &r) { return QString::number(r.g.Generator->GenLptSlow); }},
        // Paths to the generator's output that are no control: refused where
        // the output is written.
        {"added generator item \"1 MHz\"", Gen, O::Refused,
         [](AppRig &r) { addedItem(r.gen(), [&r] { r.gen().rangeClick(0); }); },
         [](AppRig &r) {
             return QStringLiteral("%1 %2").arg(r.g.Generator->GenRangeIndex).arg(r.g.Generator->GenFrequency);
         }},
        {"added generator item \"Fixed Negative Peak\"", Gen, O::Refused,
         [](AppRig &r) { addedItem(r.gen(), [&r] { r.gen().FixedNegativePeak1Click(); }); },
         [](AppRig &r) {
             return QStringLiteral("%1 %2").arg(r.g.Generator->GenPeakOffset).arg(r.gen().FixedNegativePeak1->isChecked());
         }},
        {"generator amplitude typed", Gen, O::Refused,
         [](AppRig &r) {
             r.gen().Edit6->setText(QStringLiteral("2.5"));
             r.gen().Edit6Enter();
         },
         [](AppRig &r) { return QString::number(r.g.Generator->GenAmplitude); }},
        {"scope Spectrum Analyzer", Acq, O::Held, [](AppRig &r) { click(r.scope().SpectrumButton); },
         [](AppRig &r) { return QString::number(r.g.SpectrumMode); }},
        {"scope Run", Acq, O::Held,
         [](AppRig &r) {
             r.endRunLoops = true;
             click(r.scope().SpeedButtonRun);
             r.endRunLoops = false;
         },
         [](AppRig &r) { return QString::number(r.runLoopsEnded); }},
        {"Math CH1+CH2", Acq, O::Held,
         [](AppRig &r) {
             // The user reaches the item through its menu.
             if (r.scope().Math1->menuAction()->isEnabled())
                 r.scope().CH1CH21->trigger();
         },
         [](AppRig &r) { return QString::number(r.scope().CH1CH21->isChecked()); }},
        {"Math XY", Acq, O::Held,
         [](AppRig &r) {
             if (r.scope().Math1->menuAction()->isEnabled())
                 r.scope().XYplot1->trigger();
         },
         [](AppRig &r) { return QString::number(r.scope().XYplot1->isChecked()); }},
        {"remote time base", Acq, O::Held,
         [](AppRig &r) {
             r.box.setSlot(1, 0); // the first row
             r.box.setSlot(0, remote::rcTimeDiv);
             pollRemote(r);
             pollRemote(r);
         },
         [](AppRig &r) { return QString::number(r.g.TimeValue); }},
        {"closing the generator", Gen, O::Ends, [](AppRig &r) { r.gen().close(); },
         [](AppRig &r) { return QString::number(r.gen().isVisible()); }},
        {"scope CH2 5V", Acq, O::Held, [](AppRig &r) { click(r.scope().VoltsCh2[6]); },
         [](AppRig &r) { return QString::number(r.g.AttCh2); }},
        {"scope CH1 0.5V", Acq, O::Held, [](AppRig &r) { click(r.scope().VoltsCh1[4]); },
         [](AppRig &r) { return QString::number(r.g.AttCh1); }, Owner::Sweep},
        {"scope CH2 AC", Acq, O::Held, [](AppRig &r) { click(r.scope().SpeedButton__ac2); },
         [](AppRig &r) { return QString::number(r.g.CouplingCh2->AC); }},
        {"scope CH1 position", Acq, O::Held,
         [](AppRig &r) {
             for (int i = 0; i < 5; ++i)
                 QTest::keyClick(r.scope().TrackBar1, Qt::Key_Up);
         },
         [](AppRig &r) { return QStringLiteral("%1 %2").arg(r.g.PositionCh1).arg(r.scope().TrackBar1->value()); }},
        {"plotter V Range 0.5V", Acq, O::Refused,
         [](AppRig &r) { emit r.bode().VRange[3]->pressed(); },
         [](AppRig &r) { return QString::number(r.g.AttCh1); }, Owner::Sweep},
        // A menu item added later that calls a handler as the user: refused
        // where the setting is written.
        {"added Options item \"Time Base 1 ms\"", Acq, O::Refused,
         [](AppRig &r) {
             QAction *item = r.scope().Options1->addAction(QStringLiteral("Time Base 1 ms"));
             QObject::connect(item, &QAction::triggered, &r.scope(), [&r] { r.scope().SpeedButton1msClick(); });
             item->trigger();
             delete item;
         },
         [](AppRig &r) { return QString::number(r.g.TimeValue); }},
    };
}

// What `w` does under `owner`.
Outcome expected(const WriterCase &w, Owner owner)
{
    if (!(w.outputs & outputsOf(owner)) || w.allowedBy == owner)
        return Outcome::Acts;
    // A recall applies its file to the generator: it cannot be ended.
    if (w.underOther == Outcome::Ends && owner == Owner::Recall)
        return Outcome::Refused;
    return w.underOther;
}

struct Seen
{
    bool ran = false;
    QString before, after;
    QStringList messages; // said by the act
};

// Runs `owner`'s run with `act` tried in its middle.
void underOwner(AppRig &rig, Owner owner, const std::function<void()> &act)
{
    switch (owner) {
    case Owner::User:
        act();
        break;
    case Owner::Sweep:
        rig.sweepWith(act);
        break;
    case Owner::Sequence:
        rig.sequence().Memo1->setPlainText(QStringLiteral("1\t300\t0\t4\t60\n2\t500\t0\t4\t60"));
        rig.sequence().Button1Click();
        rig.sequence().engine().Timer1Timer(); // the first step plays
        ASSERT_TRUE(rig.sequence().engine().active());
        act();
        rig.sequence().engine().stop();
        break;
    case Owner::Recall: {
        // The act comes in a round of messages while the recall applies.
        bool done = false;
        const auto once = [&] {
            if (!done && rig.g.Owners.holder(Ownership::Generator) == Owner::Recall) {
                done = true;
                act();
            }
        };
        rig.gen().pump = once;
        rig.onPump = once;
        rig.scope().recallSetupFrom(rig.dir.filePath(QStringLiteral("amplitude.set")));
        rig.gen().pump = [] {};
        rig.onPump = nullptr;
        ASSERT_TRUE(done) << "the recall ran no round of messages";
        break;
    }
    case Owner::Remote: {
        // What a remote setting takes while it applies.
        const Ownership::Run command(rig.g.Owners, writerOf(Owner::Remote), Ownership::Acquisition);
        ASSERT_TRUE(command.taken());
        act();
        break;
    }
    case Owner::Recorder: {
        // A recording, then "Oscilloscope": the hand-back.
        TForm1_rec &rec = rig.windows->recorderWindows->recorder;
        rig.scope().SpeedButton27Click();
        rec.SpeedButtonRun->setDown(true);
        rec.SpeedButtonRunClick();
        ASSERT_TRUE(rec.recording());
        ASSERT_EQ(rig.g.Owners.holder(Ownership::Acquisition), Owner::Recorder);
        act();
        rec.SpeedButton5->setDown(true);
        rec.SpeedButton5Click();
        break;
    }
    }
}

} // namespace

TEST(Ownership, EveryWriterUnderEveryOwner)
{
    const Owner owners[] = {Owner::User, Owner::Sweep, Owner::Sequence, Owner::Recall, Owner::Remote, Owner::Recorder};
    for (const WriterCase &w : writers()) {
        for (const Owner owner : owners) {
            // The sequence's own Run under the sequence, and a remote command
            // under a remote command, are no other writer.
            if ((owner == Owner::Sequence && QLatin1String(w.name) == QLatin1String("wave sequence Run")) ||
                (owner == Owner::Remote && QLatin1String(w.name) == QLatin1String("remote time base")))
                continue;
            const Outcome want = expected(w, owner);
            SCOPED_TRACE(std::string(w.name) + " under the " + ownerKey(owner) + ": " + outcomeName(want));
            AppRig rig;
            amplitudeSetup(rig);
            rig.dialogs.messages.clear();
            Seen seen;
            underOwner(rig, owner, [&] {
                seen.ran = true;
                seen.before = w.state(rig);
                const qsizetype said = rig.dialogs.messages.size();
                w.act(rig);
                seen.after = w.state(rig);
                seen.messages = rig.dialogs.messages.mid(said);
            });
            ASSERT_TRUE(seen.ran);
            const QString name = Ownership::ownerName(owner);
            switch (want) {
            case Outcome::Acts:
                EXPECT_NE(seen.after.toStdString(), seen.before.toStdString());
                for (const QString &m : seen.messages)
                    EXPECT_FALSE(m.contains(QLatin1String(" is driving")) || m.contains(QLatin1String("stopped")))
                        << m.toStdString();
                break;
            case Outcome::Held:
                EXPECT_EQ(seen.after.toStdString(), seen.before.toStdString());
                EXPECT_EQ(seen.messages.join('|').toStdString(), "");
                break;
            case Outcome::Refused:
                EXPECT_EQ(seen.after.toStdString(), seen.before.toStdString());
                ASSERT_EQ(seen.messages.size(), 1) << seen.messages.join('|').toStdString();
                EXPECT_TRUE(seen.messages[0].startsWith(name + QStringLiteral(" is driving")))
                    << seen.messages[0].toStdString();
                break;
            case Outcome::Ends:
                ASSERT_EQ(seen.messages.size(), 1) << seen.messages.join('|').toStdString();
                EXPECT_EQ(seen.messages[0].toStdString(), Ownership::endedText(owner, kClosed).toStdString());
                break;
            }
            // The runs that went on measured every point.
            if (owner == Owner::Sweep) {
                EXPECT_FALSE(rig.bodeState().BodeRunning);
                if (want == Outcome::Ends) {
                    EXPECT_LT(rig.bode().memoLines().size(), 1 + 10);
                    EXPECT_EQ(rig.bode().Label5->text().toStdString(),
                              "The function generator was closed at 300Hz: the sweep stopped.");
                } else {
                    EXPECT_EQ(rig.bode().memoLines().size(), 1 + 10);
                }
            }
            if (owner == Owner::Sequence && want == Outcome::Ends)
                EXPECT_FALSE(rig.sequence().engine().active());
            rig.sequence().engine().stop();
            // Every output is the user's again, and its controls free.
            EXPECT_FALSE(rig.g.Owners.held(Ownership::Both));
            EXPECT_TRUE(rig.scope().SpeedButtonRun->isEnabled());
            EXPECT_TRUE(rig.gen().SpeedButton11->isEnabled());
            EXPECT_TRUE(rig.windows->generatorWindows.moreFunctions.SpeedButton2->isEnabled());
            EXPECT_TRUE(rig.scope().Math1->menuAction()->isEnabled());
        }
    }
}

// The sweep reads CH1 itself: a math trace or the XY plot shown from before
// the sweep leaves its rows as they are without.
TEST(Ownership, MathAndXyLeaveTheSweepsReadingsAlone)
{
    const auto rows = [](const std::function<void(TForm1 &)> &mode) {
        AppRig rig;
        mode(rig.scope());
        rig.bode().SpeedButton1Click();
        EXPECT_EQ(rig.bode().Label5->text().toStdString(), "");
        return rig.bode().memoLines();
    };
    const QStringList plain = rows([](TForm1 &) {});
    ASSERT_EQ(plain.size(), 1 + 10);
    EXPECT_EQ(rows([](TForm1 &f) { f.CH1CH21Click(); }), plain);
    EXPECT_EQ(rows([](TForm1 &f) { f.xyplot1Click(); }), plain);
}

// The record itself: one owner of each output, a run inside one of the same
// owner leaves the outer its hold, and an ended run is told why.
TEST(Ownership, OneOwnerOfEachOutput)
{
    Ownership o;
    int changes = 0;
    o.watch(&changes, [&] { ++changes; });
    QString why;
    ASSERT_TRUE(o.take(writerOf(Owner::Sequence), Ownership::Generator, [&](const QString &w) { why = w; }));
    EXPECT_EQ(o.holder(Ownership::Generator), Owner::Sequence);
    EXPECT_EQ(o.holder(Ownership::Acquisition), Owner::User);
    EXPECT_FALSE(o.take(writerOf(Owner::Sweep), Ownership::Both));
    EXPECT_EQ(o.holder(Ownership::Acquisition), Owner::User) << "a refused take takes nothing";
    {
        const Ownership::Run remote(o, writerOf(Owner::Remote), Ownership::Acquisition);
        EXPECT_TRUE(remote.taken());
        {
            const Ownership::Run inner(o, writerOf(Owner::Remote), Ownership::Acquisition);
            EXPECT_TRUE(inner.taken());
        }
        EXPECT_EQ(o.holder(Ownership::Acquisition), Owner::Remote);
    }
    EXPECT_EQ(o.holder(Ownership::Acquisition), Owner::User);
    EXPECT_FALSE(o.endRun(Ownership::Acquisition, QStringLiteral("nobody runs")));
    EXPECT_TRUE(o.endRun(Ownership::Generator, kClosed));
    EXPECT_EQ(why, kClosed);
    o.give(writerOf(Owner::Sequence));
    EXPECT_FALSE(o.held(Ownership::Both));
    EXPECT_EQ(changes, 4); // two takes, two gives
    o.unwatch(&changes);
    o.take(writerOf(Owner::Recall), Ownership::Both);
    EXPECT_EQ(changes, 4);
}

// What a path writes in place of a run it ends waits until the run has
// given back all it held, whether it ends at its next check or at once.
TEST(Ownership, WhatEndsARunWritesAfterItsEnd)
{
    Ownership o;
    QStringList seen;
    const auto then = [&](const char *what) {
        return [&seen, &o, what] { seen << QStringLiteral("%1 held %2").arg(what).arg(o.held(Ownership::Both)); };
    };
    // A sweep ends at its next check, with both outputs.
    ASSERT_TRUE(o.take(writerOf(Owner::Sweep), Ownership::Both, [&](const QString &) { seen << QStringLiteral("told"); }));
    ASSERT_TRUE(o.endRun(Ownership::Acquisition, kClosed, then("recorder")));
    EXPECT_EQ(seen.join(QLatin1String(", ")).toStdString(), "told");
    o.give(writerOf(Owner::Sweep), Ownership::Generator);
    EXPECT_EQ(seen.join(QLatin1String(", ")).toStdString(), "told") << "waits for the last output";
    o.give(writerOf(Owner::Sweep));
    o.give(writerOf(Owner::Sweep));
    EXPECT_EQ(seen.join(QLatin1String(", ")).toStdString(), "told, recorder held 0") << "once, after the give";
    // A sequence that stops within its end.
    seen.clear();
    ASSERT_TRUE(o.take(writerOf(Owner::Sequence), Ownership::Generator, [&](const QString &) { o.give(writerOf(Owner::Sequence)); }));
    ASSERT_TRUE(o.endRun(Ownership::Generator, kClosed, then("close")));
    EXPECT_EQ(seen.join(QLatin1String(", ")).toStdString(), "close held 0");
    // Nothing to end: nothing waits, and the caller writes at once.
    seen.clear();
    EXPECT_FALSE(o.endRun(Ownership::Acquisition, kClosed, then("never")));
    const Ownership::Run recall(o, writerOf(Owner::Recall), Ownership::Both);
    EXPECT_FALSE(o.endRun(Ownership::Acquisition, kClosed, then("never")));
    EXPECT_TRUE(seen.isEmpty());
}

// Who may write each setting under each owner: the owner itself, anyone
// while the user holds it, and otherwise only what the allowance table names.
TEST(Ownership, EachSettingIsWrittenByItsOwnerAndWhatItAllows)
{
    const Owner all[] = {Owner::User,   Owner::Sweep,  Owner::Sequence,
                         Owner::Recall, Owner::Remote, Owner::Recorder};
    const Setting settings[] = {Setting::VoltsCh1,    Setting::VoltsCh2,    Setting::PositionCh1,
                                Setting::PositionCh2, Setting::CouplingCh1, Setting::CouplingCh2,
                                Setting::TimeBase,    Setting::Trigger,     Setting::RunSingle,
                                Setting::GeneratorOutput};
    for (const Owner holder : all) {
        Ownership o;
        o.take(writerOf(holder), outputsOf(holder));
        for (const Setting s : settings)
            for (const Owner writer : all) {
                SCOPED_TRACE(std::string(ownerKey(holder)) + " holds, " + ownerKey(writer) + " writes setting " +
                             std::to_string(int(s)));
                const bool held = outputsOf(holder) & Ownership::outputOf(s);
                // CH1's range under a sweep; the recorder's hand-back inside
                // a recall's walk through it.
                const bool allowed = (holder == Owner::Sweep && s == Setting::VoltsCh1 && writer == Owner::User)
                                     || (holder == Owner::Recall && writer == Owner::Recorder
                                         && Ownership::outputOf(s) == Ownership::Acquisition);
                EXPECT_EQ(o.mayWrite(writer, s), !held || writer == holder || allowed);
            }
    }
    // Giving back one output keeps the other and the run's end.
    Ownership o;
    QString why;
    ASSERT_TRUE(o.take(writerOf(Owner::Sequence), Ownership::Both, [&why](const QString &w) { why = w; }));
    o.give(writerOf(Owner::Sequence), Ownership::Acquisition);
    EXPECT_EQ(o.holder(Ownership::Acquisition), Owner::User);
    EXPECT_EQ(o.holder(Ownership::Generator), Owner::Sequence);
    EXPECT_TRUE(o.endRun(Ownership::Generator, kClosed));
    EXPECT_EQ(why, kClosed);
}

// The wave sequence's "Exit" while a sweep runs: the sequence drives nothing,
// so the generator goes on playing the sweep's sine, the sweep measures every
// point, and every control the step held comes back when the sweep ends.
TEST(Ownership, TheSequencesExitDuringASweepLeavesTheSweepsOutputAndGivesEveryControlBack)
{
    AppRig rig;
    QString during, after;
    rig.sweepWith([&] {
        during = QStringLiteral("%1 %2").arg(rig.g.Generator->GenFunctionType).arg(rig.g.Generator->GenOutputOff);
        rig.sequence().show();
        click(rig.sequence().Button3); // "Exit"
        rig.sequence().engine().Timer1Timer();
        after = QStringLiteral("%1 %2").arg(rig.g.Generator->GenFunctionType).arg(rig.g.Generator->GenOutputOff);
        EXPECT_TRUE(rig.gen().SpeedButton10->isDown()) << "the sine the sweep plays";
    });
    EXPECT_EQ(during.toStdString(), "1 0");
    EXPECT_EQ(after.toStdString(), during.toStdString());
    EXPECT_EQ(rig.bode().memoLines().size(), 1 + 10);
    EXPECT_EQ(rig.bode().Label5->text().toStdString(), "");
    EXPECT_FALSE(rig.g.Owners.held(Ownership::Both));
    EXPECT_TRUE(rig.scope().SpeedButtonRun->isEnabled());
    EXPECT_TRUE(rig.scope().SpeedButtonSingle->isEnabled());
}
