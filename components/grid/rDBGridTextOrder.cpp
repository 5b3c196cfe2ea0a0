/*
 * Orders value lists in place: date-time fields as dates, numeric fields as numbers, every other
 * text by CollateTexts through a stable sort.
 */
#include "components/grid/rDBGridTextOrder.h"

#include "components/base/rtool.h"
#include "components/grid/rdbtool.h"
#include "platform/database/Collation.h"
#include "platform/database/Fields.h"

#include <algorithm>

void SortTextsAlphabetically(QStringList& Texts)
{
    std::stable_sort(Texts.begin(), Texts.end(), [](const QString& A, const QString& B) { return CollateTexts(A, B, true) < 0; });
}

void SortFieldTexts(const TField* F, QStringList& Texts)
{
    // A null F fails both tests and sorts alphabetically.
    if (F && IsDateTimeField(F))
        std::sort(Texts.begin(), Texts.end(), SortDateLess);
    else if (dynamic_cast<const TNumericField*>(F))
        std::sort(Texts.begin(), Texts.end(), SortNumLess);
    else
        SortTextsAlphabetically(Texts);
}
