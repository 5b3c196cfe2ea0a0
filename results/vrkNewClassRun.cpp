// The new class: required fields, number limits and the class insert.

#include "results/vrkNewClassRun.h"

#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/rtl/FormatSettings.h"
#include "resources/StartDeskTexts.h"
#include "core/vrkResultsClass2Util.h"

#include <cmath>

namespace st = txt::startdesk;

double TNewClassRun::Number(const QString& Text, bool* ok)
{
    QString t = Text.trimmed();
    t.replace(FormatSettings().DecimalSeparator, QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    const double v = t.isEmpty() ? 0.0 : t.toDouble(&good);
    if (ok)
        *ok = t.isEmpty() || good;
    return good ? v : 0.0;
}

void TNewClassRun::Open()
{
    ClassName.clear();
    Length.clear();
    ControlsString.clear();
    Fee.clear();
    Climb.clear();
    MassStartTime.clear();
    Notes.clear();
    FinishCode = processedEvent->finish_code();
    CalcScoring = processedEvent->default_calc_scoring();
}

// A negative number is refused with the rest: the class insert refuses it
// only once OK is pressed, far from the field.
QString TNewClassRun::NumberError(QString& Field, double Limit, bool Whole)
{
    bool ok = false;
    const double v = Number(Field, &ok);
    if (!ok || v > Limit || v < 0 || (Whole && v != std::floor(v))) {
        if (&Field == &FinishCode)
            return st::BadFinishCode;
        return &Field == &Length ? st::BadLength : &Field == &Fee ? st::BadFee : st::BadClimb;
    }
    if (Field.trimmed().isEmpty())
        Field = QStringLiteral("0");
    return QString();
}

bool TNewClassRun::LeaveNumber(QString& Field, double Limit, bool Whole)
{
    const QString error = NumberError(Field, Limit, Whole);
    if (!error.isEmpty())
        ErrorBox(error);
    return error.isEmpty();
}

QString TNewClassRun::QuietLeave(QString& Field)
{
    if (&Field == &Length)
        return NumberError(Field, kMaxLengthKm, false);
    if (&Field == &FinishCode)
        return NumberError(Field, 999, true);
    return NumberError(Field, 9999, &Field == &Climb);
}

bool TNewClassRun::Ok()
{
    const struct {
        bool Missing;
        const char* Label;
    } required[] = {
        {ClassName.trimmed().isEmpty(), "Radan nimi"},
        {Number(Length) == 0.0, "Radan pituus"},
        {ControlsString.trimmed().isEmpty(), "Koodit"},
        {std::lround(Number(FinishCode)) == 0, "Maalin koodi"},
    };
    for (const auto& r : required) {
        if (r.Missing) {
            ErrorBox(st::RequiredField + QStringLiteral(" \"") + QString::fromUtf8(r.Label) + QLatin1Char('"'));
            return false;
        }
    }
    // The limits hold on OK too, for a field that was never left.
    for (QString* field : {&Length, &Fee, &Climb, &FinishCode}) {
        const QString error = QuietLeave(*field);
        if (!error.isEmpty()) {
            ErrorBox(error);
            return false;
        }
    }
    // The controls string is checked by the class insert itself, so a bad code
    // is refused with the database's own text like any other refusal.
    QString message;
    int64_t classId = 0;
    {
        // The hourglass is for the insert and the tree; a refusal is read
        // with the ordinary cursor.
        THourGlassCursor hourglass;
        DataModule1->insertClass(ClassName, Number(Fee), CalcScoring, MassStartTime, ControlsString, Number(Length),
                                 Number(Climb), Notes, int(std::lround(Number(FinishCode))), classId, message);
        if (OnRefreshTree)
            OnRefreshTree();
    }
    if (!message.isEmpty()) {
        ErrorBox(st::NewClassFailed + message);
        return false;
    }
    if (OnRefreshTreeEvent)
        OnRefreshTreeEvent();
    return true;
}
