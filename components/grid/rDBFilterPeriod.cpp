/*
 * Turns a period kind and a number N into a first and last date, counted from a given day, and
 * builds a popup menu whose items each call back with one kind and N. Relative kinds read N as an
 * offset from the unit holding the day (-1 last, 0 this, 1 next). The kinds ending in No read N as
 * the unit's number within the day's year. fpOther reads the sign of N as the direction and its
 * size as the unit. The menu gets one submenu per unit, and each item is named after its kind and
 * a running number.
 */
#include "components/grid/rDBFilterPeriod.h"

#include "components/base/rtool.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Menus.h"

#include <iterator>

namespace {

QDate MonthStart(const QDate& D) { return QDate(D.year(), D.month(), 1); }
// The first of the next month minus one day, so February ends on the 28th or the 29th as the year
// has it.
QDate MonthEnd(const QDate& D) { return MonthStart(D).addMonths(1).addDays(-1); }
// Months per unit: 1 month, 3 quarter, 6 half-year, 12 year.
QDate UnitStart(const QDate& D, int Months) { return QDate(D.year(), (D.month() - 1) / Months * Months + 1, 1); }
// Example: a day in May with Months 3 gives month (5-1)/3*3+1 = 4, so the unit starts on April 1;
// two months on is June, and the unit ends on June 30.
QDate UnitEnd(const QDate& D, int Months) { return MonthEnd(UnitStart(D, Months).addMonths(Months - 1)); }

}  // namespace

std::pair<QDate, QDate> FilterPeriod(TFilterPeriodKind Kind, int N, const QDate& Today)
{
    const QDate& d = Today;
    QDate from;
    switch (Kind) {
    case fpDay:
        // A single day, N days from the given one.
        from = d.addDays(N);
        return {from, from};
    case fpMonthDay:
        // N 1 picks the first of the month and any other N the last day; the menu sends 1 and 0.
        from = N == 1 ? MonthStart(d) : MonthEnd(d);
        return {from, from};
    case fpWeek:
        // dayOfWeek is 1 for Monday, so a Thursday (4) steps back 3 days to its Monday, then 7*N
        // days more; the range runs Monday to Sunday.
        from = d.addDays(1 - d.dayOfWeek() + 7 * N);
        return {from, from.addDays(6)};
    case fpMonth:
        from = MonthStart(d).addMonths(N);
        return {from, MonthEnd(from)};
    case fpMonthNo:
        // N is the month's number, 1 to 12, in the day's year.
        from = QDate(d.year(), N, 1);
        return {from, MonthEnd(from)};
    case fpQuarter:
        // The quarter's first month, moved on by 3*N months; the end is two months later.
        from = UnitStart(d, 3).addMonths(3 * N);
        return {from, MonthEnd(from.addMonths(2))};
    case fpQuarterNo:
        // Quarter N starts in month 3N-2: 1, 4, 7 or 10.
        from = QDate(d.year(), 3 * N - 2, 1);
        return {from, MonthEnd(from.addMonths(2))};
    case fpHalf:
        from = UnitStart(d, 6).addMonths(6 * N);
        return {from, MonthEnd(from.addMonths(5))};
    case fpHalfNo:
        // Half N starts in month 6N-5: 1 or 7.
        from = QDate(d.year(), 6 * N - 5, 1);
        return {from, MonthEnd(from.addMonths(5))};
    case fpYear:
        from = QDate(d.year() + N, 1, 1);
        return {from, QDate(from.year(), 12, 31)};
    case fpYearNo:
        // N is an offset from the day's year, the same way the menu's year items send it.
        return {QDate(d.year() + N, 1, 1), QDate(d.year() + N, 12, 31)};
    case fpOther: {
        // The size of N picks the unit: 1 month, 2 quarter, 3 half-year, 4 year; qBound turns 0
        // into a month and anything above 4 into a year, so index 0 is never read.
        static const int units[5] = {0, 1, 3, 6, 12};
        const int months = units[qBound(1, N < 0 ? -N : N, 4)];
        // Negative N runs from the unit's start to the day; zero or positive N runs from the day
        // to the unit's end. Example: N -2 on a day in May gives April 1 up to that day.
        return N < 0 ? std::pair{UnitStart(d, months), d} : std::pair{d, UnitEnd(d, months)};
    }
    }
    // A kind that no case handles gives just the day itself.
    return {d, d};
}

TPopupMenu* BuildFilterPeriodMenu(TComponent* Owner, const QString& OtherCaption,
                                  const std::function<void(TFilterPeriodKind Kind, int N)>& OnPick)
{
    auto* pmPeriod = new TPopupMenu(Owner);
    // Each item is named after its kind and place in it (rDay1, aMonth12, ...),
    // so the owning dialog can reach the items it shows by those names.
    static const char* const prefix[] = {"rDay", "aDay", "rWeek", "rMonth", "aMonth", "rQuarter",
                                         "aQuarter", "rHalf", "aHalf", "rYear", "aYear", "rOther"};
    // The prefixes are indexed by kind, so the assert ties their count to fpOther's place.
    static_assert(std::size(prefix) == fpOther + 1);
    // Running numbers are kept per kind, not per submenu.
    int counts[std::size(prefix)] = {};
    auto item = [&](TMenuItem* Parent, const QString& Caption, TFilterPeriodKind Kind, int N) {
        // The handler captures copies of OnPick, Kind and N, so it does not depend on this
        // function's locals after it returns.
        TMenuItem* i = CreateMenuItem(Owner, Caption, N, [OnPick, Kind, N](TComponent*) { OnPick(Kind, N); });
        // Example: the three relative month items become rMonth1 to rMonth3, the twelve month
        // names aMonth1 to aMonth12, and the year numbers aYear1 to aYear11.
        i->SetName(QLatin1String(prefix[Kind]) + QString::number(++counts[Kind]));
        // A null Parent would put the item at the menu's top level; every call here passes a
        // submenu.
        Parent ? Parent->Add(i) : pmPeriod->Items()->Add(i);
    };
    auto line = [&](TMenuItem* Parent) { Parent->Add(CreateMenuItem(Owner, QStringLiteral("-"), 0, nullptr)); };
    auto sub = [&](const QString& Caption) {
        TMenuItem* m = CreateMenuItem(Owner, Caption, 0, nullptr);
        pmPeriod->Items()->Add(m);
        return m;
    };
    const QString last = QStringLiteral("Last"), thisOne = QStringLiteral("This"), next = QStringLiteral("Next");
    // Last, This and Next send -1, 0 and 1, which FilterPeriod reads as offsets.
    auto relative = [&](TMenuItem* m, TFilterPeriodKind k) {
        item(m, last, k, -1);
        item(m, thisOne, k, 0);
        item(m, next, k, 1);
    };
    TMenuItem* day = sub(QStringLiteral("Day"));
    item(day, QStringLiteral("Yesterday"), fpDay, -1);
    item(day, QStringLiteral("Today"), fpDay, 0);
    item(day, QStringLiteral("Tomorrow"), fpDay, 1);
    line(day);
    item(day, QStringLiteral("First day of the month"), fpMonthDay, 1);
    item(day, QStringLiteral("Last day of the month"), fpMonthDay, 0);
    relative(sub(QStringLiteral("Week")), fpWeek);
    TMenuItem* month = sub(QStringLiteral("Month"));
    relative(month, fpMonth);
    line(month);
    // The program's own month names, not the desktop's: the menu names months
    // as the dates of the grid are written.
    for (int m = 1; m <= 12; ++m)
        item(month, FormatSettings().LongMonthNames.value(m - 1), fpMonthNo, m);
    TMenuItem* quarter = sub(QStringLiteral("Quarter"));
    relative(quarter, fpQuarter);
    line(quarter);
    const QString roman[4] = {QStringLiteral("I."), QStringLiteral("II."), QStringLiteral("III."), QStringLiteral("IV.")};
    for (int q = 1; q <= 4; ++q)
        item(quarter, roman[q - 1], fpQuarterNo, q);
    TMenuItem* half = sub(QStringLiteral("Semester"));
    relative(half, fpHalf);
    line(half);
    item(half, roman[0], fpHalfNo, 1);
    item(half, roman[1], fpHalfNo, 2);
    TMenuItem* year = sub(QStringLiteral("Year"));
    relative(year, fpYear);
    line(year);
    // Eleven years, five either side; the caption shows the clock's year while the item sends only
    // the offset.
    for (int n = -5; n <= 5; ++n)
        item(year, QString::number(QDate::currentDate().year() + n), fpYearNo, n);
    TMenuItem* other = sub(OtherCaption);
    const char* since[4] = {"month", "quarter", "semester", "year"};
    for (int n = 1; n <= 4; ++n)
        item(other, QStringLiteral("Since the beginning of the %1 until today").arg(QLatin1String(since[n - 1])), fpOther, -n);
    line(other);
    // Positive 1 to 4 run from the day to the end of the same units.
    item(other, QStringLiteral("Between now and the end of the month"), fpOther, 1);
    item(other, QStringLiteral("Between now and the end of the quarter"), fpOther, 2);
    item(other, QStringLiteral("Between now and the end of semester"), fpOther, 3);
    item(other, QStringLiteral("Between now and the end of the year"), fpOther, 4);
    return pmPeriod;
}
