#pragma once

// Where the library window's controls go. The window's design is in twips
// (1/1440 inch) at 15 twips a pixel; control arrays advance by a fixed
// pitch: channel rows 585 twips, test fader sets 515 twips.

#include <QRect>

namespace librarygeometry {

constexpr int twips(int t)
{
    return (t + 7) / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(left + width) - twips(left), twips(top + height) - twips(top));
}

constexpr int WindowWidth = 720;
constexpr int WindowHeight = 480;
constexpr int ToolbarHeight = 44;
constexpr int HeaderHeight = 236;

// ------------------------------------------------------------ channel rows
constexpr int RowPitch = 585;

enum RowControl { RowNumber, RowFunction, RowName, RowList, RowAdd, RowEdit, RowDelete, RowNoEditing };

// Control c of row r in the rows panel (twips converted to pixels). Rows
// made at run time put "No Editing" 20 twips left of row 0's.
inline QRect rowControlRect(RowControl c, int r)
{
    struct Design
    {
        int left, top, width, height;
    };
    static constexpr Design design[] = {
        {135, 180, 120, 195},  {450, 0, 510, 510},   {945, 0, 1770, 510},  {2700, 0, 5730, 510},
        {8460, 90, 540, 315},  {9000, 90, 540, 315}, {9540, 90, 540, 315}, {8520, 120, 1530, 255},
    };
    Design d = design[c];
    if (c == RowNoEditing && r > 0)
        d.left = 8500;
    const int top = d.top + RowPitch * r;
    if (c == RowNumber) // wide enough for "512", right edge where the design has it
        return QRect(0, twips(top), twips(d.left + d.width), twips(d.height));
    return twipsRect(d.left, top, d.width, d.height);
}

// ------------------------------------------------------------- test strip
constexpr int SetPitch = 515;

// The strip covers the whole header; its controls keep the places they had
// in the design's smaller panel, which lay at (360, 120) in the header.
constexpr QRect inStrip(const QRect &r)
{
    return r.translated(twips(360), twips(120));
}

enum SetControl { SetCounter, SetUp, SetFader, SetDown, SetChannelNr };

inline QRect setControlRect(SetControl c, int i)
{
    struct Design
    {
        int left, top, width, height;
    };
    static constexpr Design design[] = {
        {1920, 0, 300, 150}, {1890, 255, 360, 360}, {1920, 660, 315, 1395}, {1890, 2100, 360, 360}, {1920, 2520, 300, 150},
    };
    const Design d = design[c];
    return inStrip(twipsRect(d.left + SetPitch * i, d.top, d.width, d.height));
}

} // namespace librarygeometry
