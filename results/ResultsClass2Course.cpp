// The finish dialog's course candidates, punches, status and times.

#include "data/vrkDataModule.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "components/grid/rDBGrid.h"
#include "components/dbcontrols/TrDBMemo.h"
#include "components/framed/FcDBRGrp.h"
#include "components/framed/FcEdit.h"
#include "results/vrkResultsClass2.h"
#include "core/vrkResultsClass2Util.h"

#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;

int SecondsOfDay(TDateTime T)
{
    const double frac = T - std::floor(T);
    return static_cast<int>(std::lround(frac * kSecondsPerDay)) % 86400;
}

// A number of seconds as "hh:nn:ss" of a day (24 hours or more start again).
QString DayTimeText(int64_t Seconds)
{
    const int64_t s = ((Seconds % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

TDateTime WithDate(TDateTime Date, TDateTime Time)
{
    return std::floor(Date) + (Time - std::floor(Time));
}

}  // namespace

TField* TformResultsClass2::RowField(const QString& Name) const
{
    return DataModule1->fbQuerySelectClassCourseFD->FieldByName(Name);
}

bool TformResultsClass2::ZeroTime(const QString& Text, bool OneDigitHour) const
{
    const QString sep = FormatSettings().TimeSeparator;
    const QString two = QStringLiteral("00") + sep + QStringLiteral("00") + sep + QStringLiteral("00");
    const QString one = QStringLiteral("0") + sep + QStringLiteral("00") + sep + QStringLiteral("00");
    return Text == two || (OneDigitHour && Text == one);
}

namespace {

// A bound picker shows a null field as zero time; the field tells.
bool PickerNull(TrDBDateTimePicker* Picker)
{
    return Picker->Field() ? Picker->Field()->IsNull() : Picker->IsNull();
}

}  // namespace

QString TformResultsClass2::PickerTime(TrDBDateTimePicker* Picker) const
{
    if (PickerNull(Picker))
        return FormatDateTime(FormatSettings().LongTimeFormat, 0);
    return FormatDateTime(FormatSettings().LongTimeFormat, Picker->DateTime());
}

void TformResultsClass2::LoadTimes()
{
    const bool wasLoading = FLoading;
    FLoading = true;
    // the bound pickers and the status group show the row themselves;
    // without an open row set they are emptied
    for (TrDBDateTimePicker* p : {edtREGISTERED_TIME, edtSTART_PUNC_TIME, edtINSERTED, edtUPDATED, edtStartTime, edtFINISH_TIME, edtPENALTY_TIME})
        if (!p->Field())
            p->SetNull();
    FLoading = wasLoading;
}

void TformResultsClass2::StoreTime(TrDBDateTimePicker* Picker, const QString& Field)
{
    EditClassCourse();
    // the picker's own value: a changed picker is ahead of its field; an
    // emptied one shows its empty field as zero, which is no time to store
    if (Picker->IsNull() || (PickerNull(Picker) && Picker->DateTime() == 0))
        RowField(Field)->Clear();
    else
        RowField(Field)->SetAsDateTime(Picker->DateTime());
}

void TformResultsClass2::haeSarja(int64_t ClassCourseId)
{
    TFbQuery* rows = DataModule1->fbQuerySelectClassCourseFD;
    if (!rows->Active())
        return;
    rows->Locate(QStringLiteral("CLASS_COURSE_ID"), QVariant::fromValue<qlonglong>(ClassCourseId));
    LoadTimes();
    const bool any = !rows->IsEmpty();
    const int64_t seconds = any ? std::llround(RowField(QStringLiteral("TIME_SEC"))->AsFloat()) : 0;
    const int penalty = PickerNull(edtPENALTY_TIME) ? 0 : SecondsOfDay(edtPENALTY_TIME->DateTime());
    edtTime->SetText(DayTimeText(seconds + penalty));
    haeLeimaukset(any ? RowField(QStringLiteral("RESULTS_CLASS_ALL_ID"))->AsLargeInt() : 0);
}

void TformResultsClass2::haeLeimaukset(int64_t ResultsClassAllId)
{
    TFbQuery* punches = DataModule1->fbQueryPunchesFD;
    punches->Close();
    punches->ParamByName(QStringLiteral("RESULTS_CLASS_ALL_ID")).SetAsLargeInt(ResultsClassAllId);
    punches->Open();
}

void TformResultsClass2::edtClassCourseClick(TComponent*)
{
    const int64_t cc = edtClassCourse->KeyValue().toLongLong();
    EditRun();
    RunFieldObj(QStringLiteral("CLASS_COURSE_ID"))->SetAsLargeInt(cc);
    haeSarja(cc);
    OpenAdditionalClasses(cc);
    RunFieldObj(QStringLiteral("ADDITIONAL_CLASS_ID"))->Clear();
    edtAdditionalClass->SetKeyValue(QVariant());
    const bool ok = !DataModule1->fbQuerySelectClassCourseFD->IsEmpty()
                    && RowField(QStringLiteral("STATUS"))->AsString().trimmed().toInt() == 0;
    imgOKC->SetVisible(ok);
    imgQuestionC->Hide();
    imgExlamationC->SetVisible(!ok);
}

void TformResultsClass2::ValidatePunches()
{
    int64_t cc = 0;
    QString className, message;
    DataModule1->validatePunches(iResultsClassId, cc, className, message);
    if (!message.isEmpty()) {
        ErrorBox(fdtxt::RecheckError + QLatin1Char(' ') + message);
        return;
    }
    ShowData();
    if (cc != edtClassCourse->KeyValue().toLongLong()
        && MessageBox(fdtxt::RecheckProposes + QLatin1Char(' ') + className, Title(), MB_YESNO | MB_ICONQUESTION)
               == IDYES) {
        EditRun();
        RunFieldObj(QStringLiteral("CLASS_COURSE_ID"))->SetAsLargeInt(cc);
        edtClassCourse->SetKeyValue(QVariant::fromValue<qlonglong>(cc));
        haeSarja(cc);
    }
}

bool TformResultsClass2::StatusChanging(int NewIndex)
{
    if (NewIndex != 0)
        return true;
    TFbQuery* rows = DataModule1->fbQuerySelectClassCourseFD;
    const bool missing = rows->IsEmpty() || RowField(QStringLiteral("START_TIME"))->IsNull()
                         || RowField(QStringLiteral("FINISH_TIME"))->IsNull() || ZeroTime(edtTime->Text(), !FOlder);
    if (missing) {
        ErrorBox(fdtxt::StatusOkNoTime);
        return false;
    }
    return true;
}

void TformResultsClass2::tarkastaAjat()
{
    if (fcdbrdgrpSTATUS->ItemIndex() != 0 || DataModule1->fbQuerySelectClassCourseFD->IsEmpty())
        return;
    if (RowField(QStringLiteral("TIME_SEC"))->AsFloat() == 0) {
        ErrorBox(fdtxt::StatusOkNoTime);
        fcdbrdgrpSTATUS->SetItemIndex(2);
        EditClassCourse();
        RowField(QStringLiteral("STATUS"))->SetAsString(fdtxt::StatusValues[2]);
    }
}

void TformResultsClass2::OlderTimeExit(TrDBDateTimePicker* Picker, const QString& Field)
{
    // The older dialog recomputes when an edited time is left, not while it
    // is typed, and checks no status there; a zero time leaves no time at all,
    // each time it is left. A time only passed through is no change by hand:
    // the run would be marked as changed for nothing.
    TFbQuery* rows = DataModule1->fbQuerySelectClassCourseFD;
    if (Picker->ReadOnly() || FLoading || !rows->Active() || rows->IsEmpty())
        return;
    if (ZeroTime(PickerTime(Picker), true)) {
        EditClassCourse();
        RowField(QStringLiteral("TIME_SEC"))->SetAsFloat(0);
        return;
    }
    if (PickerTime(Picker) != FTimeOnEnter)
        laskeAjat(Field);
}

void TformResultsClass2::laskeAjat(const QString& EditedField)
{
    TFbQuery* rows = DataModule1->fbQuerySelectClassCourseFD;
    if (FLoading || !rows->Active() || rows->IsEmpty())
        return;
    // 1. the first change of a candidate's times is noted once
    const QString changed = RowField(QStringLiteral("TIMES_CHANGED"))->AsString();
    if (changed.isEmpty() || changed == QLatin1String("E")) {
        EditClassCourse();
        TField* notesField = RowField(QStringLiteral("RESULT_NOTES"));
        const QString notes = notesField->AsString();
        const QString noted = notes.isEmpty() ? fdtxt::TimesChangedNote : notes + QLatin1Char(' ') + fdtxt::TimesChangedNote;
        // Notes written up to their column's end keep what the operator wrote:
        // the note is left out, with a word (the change stays marked below).
        if (notesField->Size() > 0 && noted.size() > notesField->Size())
            MessageBox(fdtxt::TimesChangedNoRoom, Title(), MB_OK | MB_ICONWARNING);
        else
            notesField->SetAsString(noted);
        RowField(QStringLiteral("TIMES_CHANGED"))->SetAsString(QStringLiteral("K"));
    }
    const bool startZero = ZeroTime(PickerTime(edtStartTime), true);
    const bool finishZero = ZeroTime(PickerTime(edtFINISH_TIME), true);
    if (startZero || finishZero) {
        // 2. no time can be computed
        if (RowField(QStringLiteral("TIME_SEC"))->AsFloat() != 0) {
            EditClassCourse();
            RowField(QStringLiteral("TIME_SEC"))->SetAsFloat(0);
        }
        edtPENALTY_TIME->SetReadOnly(true);
    } else {
        // 3. the pickers show times only: an edited time is dated by the
        // other one, within the day before the finish or after the start.
        // The day of the read or of the zero punch would give a finish before
        // midnight read after it, or a card read the next morning, a time a
        // day too long (or a start after its finish) while "Aika" shows the
        // time of day.
        FLoading = true;
        const bool overMidnight = SecondsOfDay(edtStartTime->DateTime()) > SecondsOfDay(edtFINISH_TIME->DateTime());
        if (EditedField == QLatin1String("START_TIME"))
            edtStartTime->SetDateTime(
                WithDate(std::floor(edtFINISH_TIME->DateTime()) - (overMidnight ? 1 : 0), edtStartTime->DateTime()));
        else if (EditedField == QLatin1String("FINISH_TIME"))
            edtFINISH_TIME->SetDateTime(
                WithDate(std::floor(edtStartTime->DateTime()) + (overMidnight ? 1 : 0), edtFINISH_TIME->DateTime()));
        // 4. a run over midnight
        if (SecondsOfDay(edtStartTime->DateTime()) > SecondsOfDay(edtFINISH_TIME->DateTime()))
            edtStartTime->SetDateTime(WithDate(std::floor(edtFINISH_TIME->DateTime()) - 1, edtStartTime->DateTime()));
        FLoading = false;
        StoreTime(edtStartTime, QStringLiteral("START_TIME"));
        StoreTime(edtFINISH_TIME, QStringLiteral("FINISH_TIME"));
        // 5. the time in whole seconds
        const int64_t seconds = std::llround((edtFINISH_TIME->DateTime() - edtStartTime->DateTime()) * kSecondsPerDay);
        RowField(QStringLiteral("TIME_SEC"))->SetAsFloat(double(seconds));
        edtPENALTY_TIME->SetReadOnly(false);
    }
    // 6. and 7. "Aika", with the penalty when both times are there
    const int64_t seconds = std::llround(RowField(QStringLiteral("TIME_SEC"))->AsFloat());
    edtTime->SetText(DayTimeText(seconds));
    if (!startZero && !finishZero) {
        const int penalty = PickerNull(edtPENALTY_TIME) ? 0 : SecondsOfDay(edtPENALTY_TIME->DateTime());
        edtTime->SetText(DayTimeText(seconds + penalty));
        if (!PickerNull(edtPENALTY_TIME)) {
            FLoading = true;
            edtPENALTY_TIME->SetDateTime(WithDate(edtFINISH_TIME->DateTime(), edtPENALTY_TIME->DateTime()));
            FLoading = false;
            StoreTime(edtPENALTY_TIME, QStringLiteral("CREDIT_PENALTY_TIME"));
        }
    }
}
