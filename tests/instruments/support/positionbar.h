#pragma once

// A position bar's thumb and the zero-level mark it sets move the same way
// on the screen, by key and by a click beside the thumb.

#include "controls/trackbar.h"

#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// From value 0, a few Up keys and then a click above the thumb each move
// both the thumb and `mark()` (the mark's row on the screen) up.
inline void expectThumbAndMarkMoveUp(QSlider *bar, const std::function<int()> &mark)
{
    const struct
    {
        const char *name;
        std::function<void()> act;
    } ups[] = {
        {"Up", // a few times: one step moves the thumb less than a pixel
         [bar] {
             for (int i = 0; i < 8; ++i)
                 QTest::keyClick(bar, Qt::Key_Up);
         }},
        {"a click above the thumb",
         [bar] {
             QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->width() / 2, platform::thumbRect(*bar).top() - 3});
         }},
    };
    for (const auto &up : ups) {
        SCOPED_TRACE(up.name);
        bar->setValue(0);
        const int before = mark(), thumb = platform::thumbRect(*bar).top();
        up.act();
        EXPECT_LT(mark(), before) << "the zero-level mark moves up";
        EXPECT_LT(platform::thumbRect(*bar).top(), thumb) << "the thumb moves up";
    }
}

} // namespace testsupport
