#pragma once
// Where a scroll bar's parts are drawn, for pressing and dragging them as a user does.

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace quadralis {

// The rectangle of `part` (the thumb, an arrow, ...) of the bar as drawn now.
inline QRect ScrollBarPart(const QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

inline QRect ScrollBarThumb(const QScrollBar *bar)
{
    return ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
}

}  // namespace quadralis
