#pragma once

// Where the main window's skin segments and panels go for a client size:
// a pure function of the size and the previous layout (a control refuses a
// negative width or height and keeps its former one).

#include <array>
#include <cstddef>

enum class Piece : int {
    Image10,
    Image5,
    Image3,
    Image6,
    Image2,
    Image8,
    Image4,
    Image7,
    Image9,
    Image11,
    Image12,
    Image13,
    Image14,
    Image18,
    Image19,
    Image20,
    Image15,
    Image16,
    Image17,
    ScrollPanel,
    Picture4,
    Picture5,
    Picture6,
    Scene1,
    Scene2,
    Scene3,
    Scene4,
    Scene5,
    Grid,
    Picture7,
    Picture8,
    cmdScene,
    ScenePanel,
    Count
};

struct PieceRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PieceRect &) const = default;
};

struct MainLayout
{
    std::array<PieceRect, static_cast<size_t>(Piece::Count)> rects{};

    PieceRect &operator[](Piece p) { return rects[static_cast<size_t>(p)]; }
    const PieceRect &operator[](Piece p) const { return rects[static_cast<size_t>(p)]; }

    // The layout of the window as designed (1024 x 573 client area).
    static MainLayout design();
};

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 573;

// Lays the window out for a client area of width x height pixels, starting
// from `previous` (which supplies the fixed sizes and every size that a
// negative result leaves unchanged).
MainLayout layoutMain(int width, int height, const MainLayout &previous);
