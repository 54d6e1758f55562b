#pragma once
// Where a scroll bar's thumb is drawn, for pressing and dragging it as a user does.

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace quadralis {

inline QRect ScrollBarThumb(const QScrollBar *bar)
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
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

}  // namespace quadralis
