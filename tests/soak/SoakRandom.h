#pragma once
// The soak's one source of chance, and the texts a careless, hurried or
// hostile user types into a box. Every choice comes from a seeded generator,
// so one seed always gives the same sequence of events.

#include "geometry/Item.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace quadralis {

class SoakRandom {
public:
    explicit SoakRandom(quint64 seed) : generator_(SeedWords(seed).data(), 2) {}

    // 0 .. n - 1 (0 when n < 1).
    int below(int n) { return n < 1 ? 0 : static_cast<int>(generator_.bounded(static_cast<quint32>(n))); }
    // lo .. hi, both included.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return generator_.generateDouble() < p; }
    double real(double lo, double hi) { return lo + (hi - lo) * generator_.generateDouble(); }

    template <typename Container>
    auto pick(const Container &items) -> decltype(*std::begin(items))
    {
        const auto n = static_cast<int>(std::size(items));
        return *std::next(std::begin(items), below(n));
    }
    template <typename T>
    T pick(std::initializer_list<T> items)
    {
        return *std::next(items.begin(), below(static_cast<int>(items.size())));
    }

    // Index into `weights` with probability proportional to its weight.
    int weighted(std::initializer_list<int> weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total);
        int index = 0;
        for (int w : weights) {
            if (r < w)
                return index;
            r -= w;
            ++index;
        }
        return index - 1;
    }

private:
    static std::array<quint32, 2> SeedWords(quint64 seed)
    {
        return {static_cast<quint32>(seed), static_cast<quint32>(seed >> 32)};
    }
    QRandomGenerator generator_;
};

// Draws every item once, in a fresh random order each round, so that a long
// enough session is sure to reach every one of them.
template <typename T>
class Deck {
public:
    Deck() = default;
    explicit Deck(std::vector<T> items) : items_(std::move(items)) {}
    size_t size() const { return items_.size(); }
    // In the order of the current round.
    const std::vector<T> &items() const { return items_; }
    const T &draw(SoakRandom &random)
    {
        if (next_ == 0)
            for (size_t i = items_.size(); i > 1; --i)
                std::swap(items_[i - 1], Item(items_, random.below(static_cast<int>(i))));
        const T &item = items_[next_];
        next_ = (next_ + 1) % items_.size();
        return item;
    }

private:
    std::vector<T> items_;
    size_t next_ = 0;
};

// A text for any box: ordinary numbers most of the time, then the edges of
// the number rule, huge and tiny magnitudes, junk, other scripts and blanks.
inline QString RandomEntryText(SoakRandom &random)
{
    switch (random.weighted({30, 12, 8, 8, 6, 6, 6, 5, 4, 4, 3, 3, 2})) {
    case 0:  // a small whole number
        return QString::number(random.between(-20, 200));
    case 1:  // a plain decimal
        return QString::number(random.real(-50, 50), 'f', random.between(0, 6));
    case 2:  // exponent forms
        return QString::number(random.real(-10, 10), 'e', random.between(0, 4)).replace('e', random.chance(0.5) ? "e" : "E");
    case 3:  // zeros in all spellings
        return random.pick({QString("0"), QString("-0"), QString("0.0"), QString(".0"), QString("0e5"), QString("+0"),
                            QString("00000"), QString("-.0")});
    case 4:  // huge but finite
        return random.pick({QString("1e308"), QString("-1e308"), QString("1.7976931348623157e308"),
                            QString("-1.79769313486231E+308"), QString("99999999999999999999"), QString("1e300"),
                            QString("32767"), QString("32768"), QString("-32769"), QString("2147483648")});
    case 5:  // beyond a double, or below its smallest step
        return random.pick({QString("1e309"), QString("-1e400"), QString("1e-400"), QString("4.9e-324"),
                            QString("2.2250738585072014e-308"), QString("1e-320"), QString(400, '9')});
    case 6:  // what the number rule refuses
        return random.pick({QString("inf"), QString("-inf"), QString("nan"), QString("NaN"), QString("-"),
                            QString("."), QString("e"), QString("1e"), QString("1e+"), QString("&H1F"),
                            QString("0x10"), QString("1,5"), QString("1.2.3"), QString("--1"), QString("+-1"),
                            QString("1 2"), QString("1d3"), QString("five"), QString("1_000")});
    case 7:  // blanks around and inside
        return random.pick({QString(" 5"), QString("5 "), QString("\t7"), QString("  "), QString(" - 1"),
                            QString(" 1e2 ")});
    case 8:  // empty
        return QString();
    case 9: {  // random printable ASCII
        QString text;
        const int length = random.between(1, 12);
        for (int i = 0; i < length; ++i)
            text += QChar(random.between(32, 126));
        return text;
    }
    case 10:  // other scripts and symbols
        return random.pick({QString::fromUtf8("Z\u00FCm"), QString::fromUtf8("\u0663"), QString::fromUtf8("\u2212" "5"),
                            QString::fromUtf8("\u00BD"), QString::fromUtf8("\u20AC12"), QString::fromUtf8("\u4E09"),
                            QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\u00A0" "3")});
    case 11: {  // a long run of digits, maybe with a point
        QString text;
        const int length = random.between(16, 80);
        for (int i = 0; i < length; ++i)
            text += QChar('0' + random.below(10));
        if (random.chance(0.5))
            text.insert(random.below(length), '.');
        return text;
    }
    default:  // very long junk
        return QString(random.between(1000, 20000), QChar(random.pick({'7', 'x', '.', ' '})));
    }
}

// A section count for the sphere creator: mostly small spheres, sometimes the
// refused counts, now and then one near the scene limit.
inline QString RandomSectionText(SoakRandom &random)
{
    switch (random.weighted({70, 15, 10, 5})) {
    case 0:
        return QString::number(random.between(1, 24));
    case 1:
        return random.pick({QString("0"), QString("-3"), QString("2.5"), QString("1e9"), QString("1e300"),
                            QString("abc"), QString(), QString("32767")});
    case 2:
        return QString::number(random.between(25, 128));
    default:
        return RandomEntryText(random);
    }
}

}  // namespace quadralis
