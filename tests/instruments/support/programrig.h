#pragma once

// The scope, the recorder, the generator with its windows and the Bode
// plotter, connected as the program connects them, for tests of what
// crosses windows: quitting, and the recorder handing the hardware back.

#include "bode/bodewindows.h"
#include "bode/tbode_plot.h"
#include "generator/generatorwindows.h"
#include "instruments/recorder/recorderrig.h"

#include <QPlainTextEdit>

namespace testsupport {

struct ProgramRig
{
    ProgramRig()
    {
        generator.beforeCreate = [](TForm1_fgen &w) { w.pump = [] {}; };
        r.scope.form->onClosed = [this] { ++closed; };
    }

    // A sweep of ten points that no file holds, made through "Circuit
    // Analyzer" (which makes the generator).
    void unsavedSweep()
    {
        r.scope.form->SpeedButton26Click();
        bode.window.rangeClick(0); // 1kHz
        bode.window.startClick(3); // 100Hz
        bode.window.SpeedButton1Click();
    }
    // Text typed into the wave editor and the wave sequence list, both
    // opened from the generator's Tools menu (the generator made first).
    void editedTexts()
    {
        if (!generator.generator)
            r.scope.form->SpeedButton25Click();
        TForm1_fgen &gen = *generator.generator;
        gen.Wavedataeditor1Click();
        generator.waveEditor.Memo1->insertPlainText(QStringLiteral("0\n255"));
        gen.WaveSequence1Click();
        generator.waveSequence.Memo1->insertPlainText(QStringLiteral("1 1000 0 5 2"));
    }

    RecorderRig r;
    GeneratorWindows generator{r.scope.g, r.scope.driver, r.scope.dialogs, *r.scope.form, r.scope.entries};
    BodeWindows bode{r.scope.g, r.scope.dialogs, *r.scope.form, r.scope.entries, generator};
    int closed = 0; // the program's end
};

} // namespace testsupport
