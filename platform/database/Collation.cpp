/*
 * Orders texts and field values for indexes and sorted lists. Texts go through one Finnish
 * collator per thread that ignores case, and when case matters a case-sensitive compare breaks
 * ties. Nulls sort first, and other non-text values fall to the field's own raw comparison.
 */
#include "platform/database/Collation.h"

#include <QCollator>
#include <QLocale>

namespace {

// One collator per thread: QCollator is not safe to share between threads.
QCollator& FinnishCollator()
{
    thread_local QCollator c = [] {
        QCollator k{QLocale(QLocale::Finnish, QLocale::Finland)};
        k.setCaseSensitivity(Qt::CaseInsensitive);
        k.setNumericMode(false);
        return k;
    }();
    return c;
}

bool IsTextType(TFieldType T)
{
    return T == ftString || T == ftWideString || T == ftFixedChar || T == ftFixedWideChar || T == ftGuid || T == ftMemo ||
           T == ftWideMemo || T == ftFmtMemo;
}

}  // namespace

int CollateTexts(const QString& A, const QString& B, bool CaseInsensitive)
{
    int r = FinnishCollator().compare(A, B);
    if (r == 0 && !CaseInsensitive)
        r = QString::compare(A, B, Qt::CaseSensitive);
    // Folds whatever sign the comparison gave into -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int SortedPlace(const QStringList& Items, const QString& Item)
{
    int place = 0;
    // A linear scan that stops at the first item sorting after Item, so equal items stay above it;
    // for [a, b, B, c] and b the place is 3.
    while (place < Items.size() && CollateTexts(Items[place], Item, true) <= 0)
        ++place;
    return place;
}

int CollateFieldValues(const TField& F, const QVariant& A, const QVariant& B, bool CaseInsensitive)
{
    const bool an = !A.isValid(), bn = !B.isValid();
    // An invalid QVariant is a null: two nulls tie and a lone null sorts first.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (IsTextType(F.DataType()) && A.typeId() == QMetaType::QString && B.typeId() == QMetaType::QString)
        return CollateTexts(A.toString(), B.toString(), CaseInsensitive);
    return F.CompareRaw(A, B, CaseInsensitive);
}
