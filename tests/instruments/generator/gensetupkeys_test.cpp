#include "generator/generatorwindows.h"
#include "generator/genstate.h"
#include "generator/gensetupkeys.h"
#include "generator/tform1_fgen.h"
#include "instruments/scope/windowrig.h"

#include <gtest/gtest.h>

#include <QSlider>

using testsupport::WindowRig;

namespace {

struct GenSetupRig
{
    GenSetupRig()
        : windows(rig.g, rig.driver, rig.dialogs, *rig.form, rig.entries)
        , keys(rig.g)
    {
        windows.beforeCreate = [](TForm1_fgen &f) { f.pump = [] {}; };
        rig.form->GeneratorSetupKeys = &keys;
        rig.start();
    }
    ~GenSetupRig() { rig.form->GeneratorSetupKeys = nullptr; }
    QString setupText(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    WindowRig rig;
    GeneratorWindows windows;
    GeneratorSetupKeys keys;
};

void press(SpeedButton *b)
{
    b->setDown(true);
    b->onClick();
}

} // namespace

TEST(GeneratorSetupKeys, WithoutTheGeneratorWindowItsKeysAreNotWritten)
{
    GenSetupRig r;
    const QString file = r.rig.dir.filePath(QStringLiteral("a.set"));
    ASSERT_TRUE(r.rig.form->saveSetupTo(file));
    const QString text = r.setupText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Generator=0")));
    EXPECT_FALSE(text.contains(QStringLiteral("[Freq]")));
    EXPECT_FALSE(text.contains(QStringLiteral("[Signal]")));
}

TEST(GeneratorSetupKeys, RangeFunctionBarsFrequencyAndAmplitudeComeBack)
{
    GenSetupRig r;
    r.rig.form->SpeedButton25Click();
    TForm1_fgen *gen = r.windows.generator.get();
    ASSERT_TRUE(gen);
    press(gen->RangeButtons[4]); // "100"
    press(gen->SpeedButton11);   // square
    gen->set_fg(47, 0, 2.5);
    gen->TrackBar4->setValue(30);
    const QString file = r.rig.dir.filePath(QStringLiteral("g.set"));
    ASSERT_TRUE(r.rig.form->saveSetupTo(file));
    const QString text = r.setupText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Generator=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("100Hz=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Square=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Frequency=47\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Amplitude=2.5\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Symmetry=30\r\n")));

    press(gen->RangeButtons[2]); // "10k"
    press(gen->SpeedButton10);   // sine
    gen->set_fg(3, 0, 7);
    gen->TrackBar4->setValue(60);
    r.rig.dialogs.messages.clear();
    r.rig.form->recallSetupFrom(file);
    EXPECT_TRUE(r.rig.dialogs.messages.isEmpty()) << r.rig.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(gen->RangeButtons[4]->isDown());
    EXPECT_FALSE(gen->RangeButtons[2]->isDown());
    EXPECT_TRUE(gen->SpeedButton11->isDown());
    EXPECT_DOUBLE_EQ(r.windows.state.GenFrequency, 47);
    EXPECT_DOUBLE_EQ(r.windows.state.GenAmplitude, 2.5);
    EXPECT_EQ(gen->TrackBar4->value(), 30);
}
