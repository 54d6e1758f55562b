#include "tests/support/RecordingCanvas.h"

namespace quadralis {

void RecordingCanvas::SetMergePen()
{
    calls.push_back(CanvasCall{CanvasCall::Kind::MergePen, 0, 0, 0, 0, 0, 0, penWidth_});
}

void RecordingCanvas::Clear()
{
    calls.push_back(CanvasCall{CanvasCall::Kind::Clear, 0, 0, 0, 0, 0, 0, penWidth_});
}

void RecordingCanvas::Dot(float x, float y, Rgb colour)
{
    calls.push_back(CanvasCall{CanvasCall::Kind::Dot, x, y, 0, 0, 0, colour, penWidth_});
}

void RecordingCanvas::Segment(float x1, float y1, float x2, float y2, Rgb colour)
{
    calls.push_back(CanvasCall{CanvasCall::Kind::Segment, x1, y1, x2, y2, 0, colour, penWidth_});
}

void RecordingCanvas::Circle(float x, float y, float radius, Rgb colour)
{
    calls.push_back(CanvasCall{CanvasCall::Kind::Circle, x, y, 0, 0, radius, colour, penWidth_});
}

void RecordingCanvas::BringToFront()
{
    ++bringToFrontCount;
    calls.push_back(CanvasCall{CanvasCall::Kind::BringToFront, 0, 0, 0, 0, 0, 0, penWidth_});
}

void RecordingCanvas::SetPenWidth(int width)
{
    penWidth_ = width;
    calls.push_back(CanvasCall{CanvasCall::Kind::PenWidth, 0, 0, 0, 0, 0, 0, width});
}

Canvas &RecordingCanvas::Part(int index, int left, int width)
{
    calls.push_back(CanvasCall{CanvasCall::Kind::Part, float(index), float(left), float(width), 0, 0, 0, penWidth_});
    std::unique_ptr<RecordingCanvas> &part = parts_[index == 0 ? 0 : 1];
    if (!part || part->ScaleWidth() != float(width) || part->ScaleHeight() != height_)
        part = std::make_unique<RecordingCanvas>(float(width), height_);
    part->penWidth_ = penWidth_;
    return *part;
}

std::vector<CanvasCall> RecordingCanvas::callsOf(CanvasCall::Kind kind) const
{
    std::vector<CanvasCall> out;
    for (const CanvasCall &c : calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

}  // namespace quadralis
