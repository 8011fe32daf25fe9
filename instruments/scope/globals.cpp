/*
 * Sizes the sample buffers, puts the variables back to their creation values and derives drawing
 * pens from the screen colours. A reset builds a second object, copies the window pointers and the
 * ownership record into it, then moves it over this one, so a pointer added later needs its own
 * line there or it turns null. The pens go back to fixed numbers and follow ScopeColors again once
 * recomputePens runs.
 */
#include "globals.h"

InstrumentGlobals::InstrumentGlobals()
    : Samples(kSampleCount, 0)
    , SpectrumSamples(kSampleCount, 0)
    , RawFrame(kSampleCount, 0)
    , FrameHistory{std::vector<int32_t>(kFrameSize, 0), std::vector<int32_t>(kFrameSize, 0),
                   std::vector<int32_t>(kFrameSize, 0)}
    , GsBuffer(kGsBufferSize, 0)
{}

void InstrumentGlobals::reset()
{
    // The window references name objects the program owns; the creation
    // values only concern the variables.
    InstrumentGlobals fresh;
    fresh.Form1 = Form1;
    fresh.Form8 = Form8;
    fresh.Form9 = Form9;
    fresh.Form_9 = Form_9;
    fresh.Form_9rec = Form_9rec;
    fresh.Form_9bode = Form_9bode;
    fresh.Form_99 = Form_99;
    fresh.Form5 = Form5;
    fresh.BtnBottomDlg = BtnBottomDlg;
    fresh.BtnBottomDlg1 = BtnBottomDlg1;
    fresh.BtnBottomDlg2 = BtnBottomDlg2;
    fresh.BtnBottomDlg3 = BtnBottomDlg3;
    fresh.BtnBottomDlg_33 = BtnBottomDlg_33;
    fresh.PreviewForm = PreviewForm;
    fresh.AboutBox = AboutBox;
    fresh.Formx1 = Formx1;
    fresh.Form1_fgen = Form1_fgen;
    fresh.Bode_plot = Bode_plot;
    fresh.Form1_rec = Form1_rec;
    fresh.Generator = Generator;
    fresh.Owners = std::move(Owners); // the windows watch it
    *this = std::move(fresh);
}

void InstrumentGlobals::recomputePens()
{
    const uint32_t bg = ScopeColors[ColBackground];
    // With the default yellow 0x00FFFF on black the pen is 0xFF0000; NOT-XOR over black gives
    // 0x00FFFF back, and a second stroke restores the background.
    XorPens.XorPenCh1Base = xorPen(ScopeColors[ColCh1], bg);
    XorPens.XorPenCh2Base = xorPen(ScopeColors[ColCh2], bg);
    XorPens.XorPenMath1 = xorPen(ScopeColors[ColMath1], bg);
    XorPens.XorPenMath2 = xorPen(ScopeColors[ColMath2], bg);
    XorPens.XorPenMarker = xorPen(ScopeColors[ColTimeMarker], bg);
    XorPens.DarkGridColor = ScopeColors[ColDarkGrid];
    XorPens.BrightGridColor = ScopeColors[ColBrightGrid];
    XorPens.GridColor = BrightGridDso ? XorPens.BrightGridColor : XorPens.DarkGridColor;
    XorPens.XorPenCh1 = XorPens.XorPenCh1Base;
    XorPens.XorPenCh2 = XorPens.XorPenCh2Base;
}
