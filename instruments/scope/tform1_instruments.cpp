// The buttons that open the other instruments.

#include "tform1.h"

#include "globals.h"

void TForm1::SpeedButton25Click()
{
    // The current directory never changes here: the generator's files
    // resolve against AppFolder.
    if (!m_entries.createGenerator)
        return;
    if (!m_g.GenCreated) {
        m_entries.createGenerator();
        m_g.GenCreated = true;
    }
    callEntry(m_entries.setGeneratorHardware, m_g.DemoMode);
    callEntry(m_entries.showGenerator, true);
}
