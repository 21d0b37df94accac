#pragma once
#include <QRect>
#include <cmath>
#include <concepts>

// The windows keep their places and sizes in twips, as they were drawn:
// 15 twips to a pixel at 96 dots per inch. A value in twips becomes the
// nearest whole pixel, a half away from zero; the division is done in the
// precision of the value given (the progress strips keep float widths).
template <std::floating_point T>
int TwipsToPixels(T twips)
{
    return static_cast<int>(std::lround(twips / T(15)));
}

inline int TwipsToPixels(int twips)
{
    return TwipsToPixels(static_cast<double>(twips));
}

// A rectangle given in twips, in pixels.
inline QRect TwipsRect(double left, double top, double width, double height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}
