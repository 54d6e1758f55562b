#pragma once
// A Canvas drawn through QPainter on a QImage (Format_RGB32), merge pen as
// RasterOp_SourceOrDestination. Only for comparing speeds with RasterCanvas:
// same pixel rounding for dots, QPainter's own pixel choice for segments.

#include "render/Canvas.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <memory>

namespace quadralis {

class QPainterCanvas : public Canvas {
public:
    QPainterCanvas(int width, int height);

    const QImage &image() const { return image_; }

    void SetMergePen() override;
    void Clear() override;
    float ScaleWidth() const override { return static_cast<float>(image_.width()); }
    float ScaleHeight() const override { return static_cast<float>(image_.height()); }
    void Dot(float x, float y, Rgb colour) override;
    void Segment(float x1, float y1, float x2, float y2, Rgb colour) override;
    void Circle(float x, float y, float radius, Rgb colour) override;
    // ORs the parts handed out since the last Clear into their columns.
    void BringToFront() override;
    void SetPenWidth(int width) override;
    int PenWidth() const override { return penWidth_; }
    // A part is a QPainterCanvas of its own size.
    Canvas &Part(int index, int left, int width) override;

private:
    void usePen(Rgb colour);

    QImage image_;
    QPainter painter_;  // active for the canvas' whole life
    QPainter::CompositionMode mode_ = QPainter::CompositionMode_Source;
    int penWidth_ = 1;
    Rgb penColour_ = 0;
    bool penSet_ = false;
    std::array<std::unique_ptr<QPainterCanvas>, 2> parts_;
    std::array<int, 2> partLeft_{};
    std::array<bool, 2> partsInUse_{};
};

}  // namespace quadralis
