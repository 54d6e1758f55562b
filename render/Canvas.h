#pragma once
// The drawing surface the renderer and the point readout draw through.
// Coordinates are pixels in single precision, origin top left, y downwards.

#include <cstdint>

namespace quadralis {

class WorkerPool;

// 24-bit colour, 0xRRGGBB.
using Rgb = uint32_t;
constexpr Rgb MakeRgb(int red, int green, int blue)
{
    return (static_cast<Rgb>(red & 0xFF) << 16) | (static_cast<Rgb>(green & 0xFF) << 8) |
           static_cast<Rgb>(blue & 0xFF);
}
inline constexpr Rgb kPureBlue = 0x0000FF;  // palette entry 9
inline constexpr Rgb kPureRed = 0xFF0000;   // palette entry 12

class Canvas {
public:
    virtual ~Canvas() = default;
    // DrawMode 15: every pixel drawn becomes the bitwise OR of pen and pixel.
    virtual void SetMergePen() = 0;
    // Clears the whole surface to black.
    virtual void Clear() = 0;
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;
    // One dot of the current pen width centred at (x, y).
    virtual void Dot(float x, float y, Rgb colour) = 0;
    // A segment with the current pen width, both end points included.
    virtual void Segment(float x1, float y1, float x2, float y2, Rgb colour) = 0;
    // The outline of a circle with the current pen width.
    virtual void Circle(float x, float y, float radius, Rgb colour) = 0;
    // Puts this surface in front of the other one.
    virtual void BringToFront() = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual int PenWidth() const = 0;
    // Side by side: part `index` (0 or 1) of this surface, a surface of its
    // own, `width` pixels wide and as high as this one, whose column 0 is
    // column `left` here and which draws nothing beyond its own columns (a
    // view drawn there is drawn exactly as on a surface of that size). The
    // first call after a Clear hands it out black, in this surface's drawing
    // mode and pen width; later calls with the same columns hand out the same
    // part, as it is. What a part holds shows here from this surface's
    // BringToFront on, and goes with this surface's Clear.
    virtual Canvas &Part(int index, int left, int width) = 0;
};

// Drawing one frame from several threads at once, offered by some canvases
// besides Canvas (found with dynamic_cast). After Clear, openLanes(n, pool)
// starts recording: each lane 0 .. n-1 may then be used by one thread at a
// time, all lanes at the same time. BringToFront draws what they hold with
// merge pen, on the threads of `pool` (none: the calling thread), and the
// picture is the one those dots and segments drawn with Dot and Segment would
// give, in any order. Clear discards what the lanes hold.
class CanvasLanes {
public:
    virtual void openLanes(int count, WorkerPool *pool) = 0;
    virtual void laneDot(int lane, float x, float y, Rgb colour) = 0;
    virtual void laneSegment(int lane, float x1, float y1, float x2, float y2, Rgb colour) = 0;
    // A segment that is one piece of a polyline drawn piece by piece: drawn
    // as laneSegment draws it, but never at once however short, as the
    // polyline as a whole may reach over many rows.
    virtual void lanePiece(int lane, float x1, float y1, float x2, float y2, Rgb colour) = 0;
    // An estimate of the work, in pixel writes, of what the lanes of the
    // last frame drew (0 before the first).
    virtual double drawnWork() const = 0;

protected:
    ~CanvasLanes() = default;
};

}  // namespace quadralis
