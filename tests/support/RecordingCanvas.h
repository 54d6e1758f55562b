#pragma once
// A Canvas for tests: keeps every call with its arguments, draws nothing.

#include "render/Canvas.h"

#include <array>
#include <memory>
#include <vector>

namespace quadralis {

struct CanvasCall {
    enum class Kind { MergePen, Clear, Dot, Segment, Circle, BringToFront, PenWidth, Part };
    Kind kind = Kind::Clear;
    float x1 = 0;  // Dot, Circle: the centre; Segment: the first end; Part: index, left, width
    float y1 = 0;
    float x2 = 0;  // Segment: the second end
    float y2 = 0;
    float radius = 0;  // Circle
    Rgb colour = 0;
    int penWidth = 1;  // the pen width when the call was made (PenWidth: the new one)
};

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(float width = 640, float height = 480) : width_(width), height_(height) {}

    void setSize(float width, float height)
    {
        width_ = width;
        height_ = height;
    }

    void SetMergePen() override;
    void Clear() override;
    float ScaleWidth() const override { return width_; }
    float ScaleHeight() const override { return height_; }
    void Dot(float x, float y, Rgb colour) override;
    void Segment(float x1, float y1, float x2, float y2, Rgb colour) override;
    void Circle(float x, float y, float radius, Rgb colour) override;
    void BringToFront() override;
    void SetPenWidth(int width) override;
    int PenWidth() const override { return penWidth_; }
    // Records the call and hands out part `index`, a RecordingCanvas of the
    // part's size that keeps its own calls.
    Canvas &Part(int index, int left, int width) override;

    // The part handed out last under `index`, or null.
    RecordingCanvas *part(int index) const { return parts_[index == 0 ? 0 : 1].get(); }

    // The calls of one kind, in order.
    std::vector<CanvasCall> callsOf(CanvasCall::Kind kind) const;
    void clearCalls()
    {
        calls.clear();
        bringToFrontCount = 0;
    }

    std::vector<CanvasCall> calls;
    int bringToFrontCount = 0;

private:
    float width_;
    float height_;
    int penWidth_ = 1;
    std::array<std::unique_ptr<RecordingCanvas>, 2> parts_;
};

}  // namespace quadralis
