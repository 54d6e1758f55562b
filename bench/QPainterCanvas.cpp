#include "bench/QPainterCanvas.h"

#include <QPen>

#include <algorithm>
#include <cmath>

namespace quadralis {

QPainterCanvas::QPainterCanvas(int width, int height)
    : image_(width, height, QImage::Format_RGB32)
{
    image_.fill(0xFF000000u);
    painter_.begin(&image_);
    painter_.setCompositionMode(mode_);
}

void QPainterCanvas::SetMergePen()
{
    mode_ = QPainter::RasterOp_SourceOrDestination;
    painter_.setCompositionMode(mode_);
}

void QPainterCanvas::Clear()
{
    // Black ORed into a pixel changes nothing: clear in copy mode.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(image_.rect(), Qt::black);
    painter_.setCompositionMode(mode_);
    partsInUse_ = {};
}

Canvas &QPainterCanvas::Part(int index, int left, int width)
{
    const size_t i = index == 0 ? 0 : 1;
    std::unique_ptr<QPainterCanvas> &part = parts_[i];
    if (partsInUse_[i] && partLeft_[i] == left && part->image_.width() == width)
        return *part;
    if (!part || part->image_.width() != width || part->image_.height() != image_.height())
        part = std::make_unique<QPainterCanvas>(std::max(width, 1), image_.height());
    else
        part->Clear();
    if (mode_ == QPainter::RasterOp_SourceOrDestination)
        part->SetMergePen();
    part->SetPenWidth(penWidth_);
    partLeft_[i] = left;
    partsInUse_[i] = true;
    return *part;
}

void QPainterCanvas::BringToFront()
{
    painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    for (size_t i = 0; i < parts_.size(); ++i)
        if (partsInUse_[i])
            painter_.drawImage(partLeft_[i], 0, parts_[i]->image_);
    painter_.setCompositionMode(mode_);
}

void QPainterCanvas::SetPenWidth(int width)
{
    penWidth_ = std::clamp(width, 1, 10);
    penSet_ = false;
}

void QPainterCanvas::usePen(Rgb colour)
{
    if (penSet_ && colour == penColour_)
        return;
    // Square caps light both end pixels of a 1-pixel line; wider lines end flat
    // as RasterCanvas draws them.
    QPen pen(QColor::fromRgb(colour), penWidth_, Qt::SolidLine, penWidth_ == 1 ? Qt::SquareCap : Qt::FlatCap);
    painter_.setPen(pen);
    penColour_ = colour;
    penSet_ = true;
}

void QPainterCanvas::Dot(float x, float y, Rgb colour)
{
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9f || std::fabs(y) > 1e9f)
        return;
    const int lo = -(penWidth_ / 2);
    const int ix = static_cast<int>(std::nearbyint(x)) + lo;
    const int iy = static_cast<int>(std::nearbyint(y)) + lo;
    painter_.fillRect(ix, iy, penWidth_, penWidth_, QColor::fromRgb(colour));
}

void QPainterCanvas::Segment(float x1, float y1, float x2, float y2, Rgb colour)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    usePen(colour);
    // Pixel i has its centre at i + 0.5 in QPainter's coordinates.
    painter_.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
}

void QPainterCanvas::Circle(float x, float y, float radius, Rgb colour)
{
    usePen(colour);
    painter_.drawEllipse(QPointF(x + 0.5, y + 0.5), radius, radius);
}

}  // namespace quadralis
