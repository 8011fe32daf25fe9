/*
 * Fills the oscilloscope's entry points with lambdas that draw the note, open its window, report
 * its visibility and dock both note windows. They capture by reference, so the globals, form and
 * note must outlive them.
 */
#include "notewindows.h"

#include "globals.h"
#include "tform1.h"

#include "common/screenfont.h"
#include "common/tform_9.h"

#include <QPainter>

void connectNoteWindows(ScopeEntryPoints &entries, InstrumentGlobals &g, TForm1 &form, TForm_9 &note)
{
    entries.redrawNote = [&form, &note] {
        ScopeDisplay &d = form.display();
        QPainter p(&d.image());
        note.note(p, NoteLook{QColor::fromRgb(bgrToRgb(d.noteTextColour())),
                              QColor::fromRgb(bgrToRgb(d.noteBrushColour())), screenFont()});
    };
    entries.showNoteWindow = [&note] { note.open(); };
    entries.noteWindowVisible = [&note] { return note.isVisible(); };
    // Both "Add Text" windows sit at the top right corner of the scope.
    entries.dockNoteWindows = [&g](const QRect &scope, const QSize &size, const QSize &recSize) {
        // The pointers are read at each docking, and a null one is skipped without affecting the
        // other window.
        auto dock = [&scope](TForm_9 *w, const QSize &stored) {
            if (!w)
                return;
            w->dockTo(scope, stored);
        };
        dock(g.Form_9, size);
        dock(g.Form_9rec, recSize);
    };
}

