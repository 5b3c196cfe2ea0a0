#pragma once
// Where the ink lies on a printed page picture (a preview page).

#include "platform/ui/Graphics.h"

#include <QRgb>
#include <utility>
#include <vector>

// Where dark pixels begin and end along a row of a page.
inline std::vector<std::pair<int, int>> DarkRuns(TBitmap& Page, int Y)
{
    std::vector<std::pair<int, int>> runs;
    const uint32_t* row = Page.ScanLine(Y);
    for (int x = 0; x < Page.Width(); ++x) {
        if (qGray(row[x]) >= 160)
            continue;
        if (runs.empty() || runs.back().second < x - 1)
            runs.push_back({x, x});
        runs.back().second = x;
    }
    return runs;
}

// The leftmost and rightmost dark pixel in the rows FromY to ToY ({-1, -1}: none).
inline std::pair<int, int> InkSpan(TBitmap& Page, int FromY, int ToY)
{
    std::pair<int, int> span{-1, -1};
    for (int y = FromY; y <= ToY; ++y)
        for (const auto& run : DarkRuns(Page, y)) {
            if (span.first < 0 || run.first < span.first)
                span.first = run.first;
            span.second = std::max(span.second, run.second);
        }
    return span;
}

// The leftmost dark pixel in the rows FromY to ToY (-1: none).
inline int InkLeft(TBitmap& Page, int FromY, int ToY)
{
    return InkSpan(Page, FromY, ToY).first;
}
