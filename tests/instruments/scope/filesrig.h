#pragma once

// The scope window with its "Add Text" window and data-file loader
// connected as the program connects them, started, and helpers to press
// its buttons.

#include "windowrig.h"

#include "common/tform_9.h"
#include "scope/notewindows.h"
#include "scope/tform5.h"

#include "controls/modal.h"

#include <QLabel>

namespace testsupport {

struct FilesRig : WindowRig
{
    explicit FilesRig(bool started = true)
    {
        ScopeState &s = form->state();
        note = std::make_unique<TForm_9>(NoteFields{s.NoteShown, s.NoteX, s.NoteY, s.NoteTransparent},
                                         [this] { form->redrawScreen(); });
        g.Form_9 = note.get();
        connectNoteWindows(entries, g, *form, *note);
        loader = std::make_unique<TForm5>(*form, dialogs);
        g.Form5 = loader.get();
        if (started) {
            start();
            dialogs.messages.clear();
            dialogs.places.clear();
        }
    }
    ~FilesRig()
    {
        entries = {};
        g.Form_9 = nullptr;
        g.Form5 = nullptr;
        loader.reset();
        note.reset();
    }
    void press(SpeedButton *b)
    {
        b->setDown(true);
        b->onClick();
    }
    SpeedButton *timeButton(const char *caption)
    {
        for (SpeedButton *b : form->TimeDivButtons)
            if (b && b->text() == QLatin1String(caption))
                return b;
        return nullptr;
    }
    // Loads path; the "File Error" box, when shown, is recorded and closed.
    bool load(const QString &path)
    {
        platform::ScopedModalScript script([this](QDialog &d) {
            refusals << loader->Label1->text();
            d.accept();
        });
        return loader->loadFrom(path);
    }
    QString path(const char *name) const { return files.filePath(QLatin1String(name)); }
    std::vector<int32_t> samples() const { return {g.Samples.begin(), g.Samples.begin() + 8192}; }
    // Pixels of a colour in an area of the screen picture.
    int count(QRgb colour, QRect area) const
    {
        const QImage &img = form->display().image();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    }

    QTemporaryDir files;
    std::unique_ptr<TForm_9> note;
    std::unique_ptr<TForm5> loader;
    QStringList refusals;
};

} // namespace testsupport
