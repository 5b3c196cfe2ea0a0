// A guard over every window of the program against the operator's ways out
// and through it: the close box, Escape, Enter while typing in each edit, a
// choice in each list by keys alone and by a single click. Each window is
// opened as its caller opens it, over the fixture event, and each gesture is
// sent as a real event; afterwards the database and the window show what
// that way out gives.

#include "tests/gestures/WindowRow.h"

#include "app/vrkFirstUse.h"
#include "app/vrkMainForm.h"
#include "app/vrkSettings.h"
#include "components/base/rEditNum.h"
#include "components/base/rTabControlEx.h"
#include "components/dbcontrols/TDBBoundLabel.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/framed/FcDBRGrp.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcNumericEdit.h"
#include "data/vrkEntities.h"
#include "devices/vrkChipDispatch.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkResultBoard.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowTexts.h"
#include "results/vrkClub.h"
#include "results/vrkCourse.h"
#include "results/vrkNewClass.h"
#include "results/vrkPerson.h"
#include "results/vrkPersonMerge.h"
#include "results/vrkResultsClass.h"
#include "results/vrkResultsClassForest.h"
#include "results/vrkSaldoMaksu.h"
#include "tests/eventdb/EventDbFixture.h"
#include "tests/support/RealInput.h"

#include <gtest/gtest.h>

namespace {

using namespace realinput;

// ---- opening the windows as their callers do ----

void ReadCardAtTheFinish(GestureDesk& D)
{
    formMain->vc_last_read_chip.clear();
    ChipRead(D.NextCard());
}

void ReadCardAtTheOlderDialog(GestureDesk& D)
{
    formResultsClass->vcChipString = D.NextCard();
    formResultsClass->iResultsClassId = 0;
    formResultsClass->bNoChip = false;
    formResultsClass->ShowModal();
}

void ReadCardAtTheStart(GestureDesk& D)
{
    formMain->vc_last_read_chip.clear();
    OpenCheckInDialog(D.NextCard(), 0);
}

void PayToTheBalance(GestureDesk& D)
{
    D.Exec(QStringLiteral("update or insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id,"
                          " payment_option_name, payment_option_price, payment_option_add_to_balance) values (1, 1, 'Kymppi', 10, 0);\n"
                          "update or insert into vrk_chip_balance_options (chip_balance_options_id, event_series_id,"
                          " payment_option_name, payment_option_price, payment_option_add_to_balance) values (2, 1, 'Bonus', 20, 25);\n"));
    ReadCardAtTheStart(D);
}

// The check-in's "Maksa saldoa"; afterwards what the check-in holds of the
// payment.
void ThroughPayBalance(GestureDesk& D, TCustomForm* F)
{
    auto* checkIn = dynamic_cast<TformResultsClassForest*>(F);
    if (!checkIn)
        return;
    ClickMiddle(checkIn->btnPayBalance);
    const TResultsClassForestRun& run = checkIn->Run();
    D.Note = run.nChipBalanceOptionsId == 0 && run.nChipBalancePaid == Currency() ? QStringLiteral("no payment")
                                                                                  : QStringLiteral("paid");
}

void NewClass(GestureDesk&)
{
    formNewClass->Opening();
    formNewClass->ShowModal();
}

void EditCourses(GestureDesk&)
{
    formCourse->Run().iClassId = 301;
    formCourse->Opening();
    formCourse->ShowModal();
}

// Two clubs in the series, so that the club list offers a choice.
void EditClubs(GestureDesk& D)
{
    D.Exec(QStringLiteral("update or insert into vrk_club (club_id, event_series_id, club_name, club_abbr)"
                          " values (502, 1, 'Rastiveikot', 'RV');"));
    formClub->Run().iClubId = 501;
    formClub->Opening();
    formClub->ShowModal();
}

void EditPersons(GestureDesk&)
{
    TPersonEditorRun& editor = formPerson->Run();
    editor.iPersonId = 1001;
    editor.vcChip = QStringLiteral("0");
    formPerson->Opening();
    formPerson->ShowModal();
    editor.Close();
}

void MergePersons(GestureDesk&)
{
    formPersonMerge->Run().iPersonId = 1001;
    formPersonMerge->Opening();
    formPersonMerge->ShowModal();
    formPersonMerge->Run().Close();
}

void Settings(GestureDesk&) { formSettings->ShowModal(); }

// The page "Käyttöliittymä", where the look and sound lists are.
void LookPage(TCustomForm* F)
{
    auto* settings = dynamic_cast<TformSettings*>(F);
    settings->pcSettings->SetActivePageIndex(2);
    gesture::Settle();
}

void FirstStart(GestureDesk&) { formMain->StartUp(); }

void DeviceForm(GestureDesk&) { formEmitReader->Show(); }

// The board shown by "Tulostaulu" at a started desk, waiting for its next
// card: reading waits with it.
void ResultBoard(GestureDesk& D)
{
    D.StartReader();
    ASSERT_TRUE(formEmitReader->EmitDeviceStarted());
    formMain->bResultBoardVisible = true;
    formResultBoard->Show();
    formEmitReader->DisableDevice();
}

// ---- the operator's unsaved work ----

// "Muokkaa" (F9) and a letter added to the name.
std::function<void(TCustomForm*)> EditName(std::function<TWinControl*(TCustomForm*)> Name)
{
    return [Name](TCustomForm* F) {
        Key(F, Qt::Key_F9);
        gesture::Settle();
        ClickMiddle(Name(F));
        Key(F, Qt::Key_End);
        Type(F, QStringLiteral("X"));
        gesture::Settle();
    };
}

std::function<QString(TCustomForm*)> TextOf(std::function<TWinControl*(TCustomForm*)> Edit)
{
    return [Edit](TCustomForm* F) {
        TWinControl* e = Edit(F);
        auto* edit = dynamic_cast<TCustomEdit*>(e);
        return edit ? edit->Text() : QString();
    };
}

TWinControl* CourseName(TCustomForm* F) { return dynamic_cast<TformCourse*>(F)->edtCLASS_NAME; }
TWinControl* ClubName(TCustomForm* F) { return dynamic_cast<TformClub*>(F)->edtCLUB_NAME; }
TWinControl* PersonName(TCustomForm* F) { return dynamic_cast<TformPerson*>(F)->edtPERSON_NAME; }
TWinControl* Secret(TCustomForm* F) { return dynamic_cast<TformSettings*>(F)->lbledtClientSecret; }

void TypeSecret(TCustomForm* F)
{
    ClickMiddle(Secret(F));
    Key(F, Qt::Key_End);
    Type(F, QStringLiteral("X"));
    gesture::Settle();
}

// ---- the windows ----

const TWindowUnderTest Finish{"Finish", ReadCardAtTheFinish, IsWindow<TformResultsClass2>};
const TWindowUnderTest Older{"OlderFinish", ReadCardAtTheOlderDialog, IsWindow<TformResultsClass>};
const TWindowUnderTest CheckIn{"CheckIn", ReadCardAtTheStart, IsWindow<TformResultsClassForest>};
const TWindowUnderTest Payment{"Payment", PayToTheBalance, IsWindow<TformSaldoMaksu>, ThroughPayBalance};
const TWindowUnderTest NewClassWindow{"NewClass", NewClass, IsWindow<TformNewClass>};
const TWindowUnderTest Course{"Course", EditCourses, IsWindow<TformCourse>, nullptr, EditName(CourseName), TextOf(CourseName)};
const TWindowUnderTest Club{"Club", EditClubs, IsWindow<TformClub>, nullptr, EditName(ClubName), TextOf(ClubName)};
const TWindowUnderTest Person{"Person", EditPersons, IsWindow<TformPerson>, nullptr, EditName(PersonName), TextOf(PersonName)};
const TWindowUnderTest Merge{"Merge", MergePersons, IsWindow<TformPersonMerge>};
const TWindowUnderTest SettingsWindow{"Settings", Settings, IsWindow<TformSettings>, nullptr, TypeSecret};
const TWindowUnderTest SettingsLook{"SettingsLook", Settings, IsWindow<TformSettings>, nullptr, LookPage};
const TWindowUnderTest FirstUse{"FirstUse", FirstStart, IsWindow<TFormFirstUse>, nullptr, nullptr, nullptr, GestureDesk::FirstStart};
const TWindowUnderTest Devices{"DeviceForm", DeviceForm, IsWindow<TFormEmitReader>};
const TWindowUnderTest Board{"ResultBoard", ResultBoard, IsWindow<TformResultBoard>};

// ---- what each way out leaves ----

QString Sql(GestureDesk& D, const char* Query) { return D.Value(QString::fromLatin1(Query)).toString(); }

// Closed, and the read that opened the window left nothing behind.
void ReadLetGo(GestureDesk& D, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
    EXPECT_EQ(D.NewRuns(), 0) << "the run of the read stayed";
}

// The finish dialog lets a read go by its close box as by "Peruuta": no question.
void ReadLetGoUnasked(GestureDesk& D, const TSeen& S)
{
    EXPECT_TRUE(S.Boxes.isEmpty()) << S.Boxes.join(QStringLiteral(" / ")).toStdString();
    ReadLetGo(D, S);
}

void PaymentUnchanged(GestureDesk& D, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
    EXPECT_EQ(D.Note, QStringLiteral("no payment"));
}

void NoClassAdded(GestureDesk& D, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
    EXPECT_EQ(Sql(D, "select count(*) from vrk_class"), QStringLiteral("4"));
}

// An editor let go with Yes: closed, the stored name as it was.
TExpect NameAsItWas(const char* Query, const char* Name)
{
    return [Query, Name](GestureDesk& D, const TSeen& S) {
        EXPECT_FALSE(S.OpenAfter);
        EXPECT_EQ(Sql(D, Query), QString::fromUtf8(Name));
    };
}

// "Keep editing" (Cancel to the question): open, the typed name still there.
void EditKept(GestureDesk&, const TSeen& S)
{
    EXPECT_TRUE(S.OpenAfter);
    EXPECT_EQ(S.Boxes.size(), 1);
    EXPECT_TRUE(S.Detail.endsWith(QLatin1Char('X'))) << S.Detail.toStdString();
}

void NotMerged(GestureDesk& D, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
    EXPECT_EQ(Sql(D, "select coalesce(new_person_id, 0) from vrk_person where person_id = 1001"), QStringLiteral("0"));
    EXPECT_EQ(Sql(D, "select count(*) from vrk_person"), QStringLiteral("3"));
}

void SecretAsItWas(GestureDesk& D, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
    EXPECT_EQ(Sql(D, "select client_secret from vrk_client where client_id = 7"), QStringLiteral("s3cret"));
    EXPECT_EQ(Client->client_secret(), QStringLiteral("s3cret"));
}

// Closing the first-use dialog is its "Peruuta": the program ends unlinked.
void ProgramEndsUnlinked(GestureDesk& D, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
    EXPECT_TRUE(D.Boxes.contains(txt::FirstUseCancelled)) << D.Boxes.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(formMain->bNotShown);
}

void DeviceFormClosed(GestureDesk&, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
}

// Closing the board hands the reading back to the desk.
void BoardGoneReadingOn(GestureDesk&, const TSeen& S)
{
    EXPECT_FALSE(S.OpenAfter);
    EXPECT_FALSE(formMain->bResultBoardVisible);
    EXPECT_TRUE(formEmitReader->EmitDeviceEnabled()) << "reading stayed off";
}

// The board faces the runners: Escape does not take it away.
void BoardStays(GestureDesk&, const TSeen& S)
{
    EXPECT_TRUE(S.OpenAfter);
    EXPECT_TRUE(formMain->bResultBoardVisible);
}

// Enter refused for the missing person: the window stays with what was
// typed; the fee is a number shown with two decimals, so the typed "12,007"
// stands as the fee 12,01.
void CheckInKeepsTyping(GestureDesk&, const TSeen& S)
{
    EXPECT_TRUE(S.OpenAfter) << S.Control.toStdString();
    if (S.Control == QLatin1String("edtPaymentPrice"))
        EXPECT_EQ(formResultsClassForest->edtPaymentPrice->Text(), QStringLiteral("12,01"));
    else
        EXPECT_TRUE(S.TextKept) << "the typed text was lost: " << S.Control.toStdString();
}

// ---- typed values kept through the keys and buttons that keep a window open ----

// A value each field takes, new in every edit of a row.
QString TypedValue(const QString& Field, int Index)
{
    const QString n = QString::number(40 + Index);
    if (Field == QLatin1String("PERSON_NAME"))
        return QStringLiteral("Nimi ") + n;
    if (Field == QLatin1String("CLUB_NAME"))
        return QStringLiteral("Seura ") + n;
    if (Field == QLatin1String("MASS_START_TIME"))
        return QStringLiteral("10:") + n + QStringLiteral(":00");
    return n;
}

std::function<QString(GestureDesk&, const QString&)> StoredIn(const char* Table, const char* Where)
{
    return [Table, Where](GestureDesk& D, const QString& Field) {
        return D.Value(QStringLiteral("select %1 from %2 where %3").arg(Field, QString::fromLatin1(Table), QString::fromLatin1(Where)))
            .toString();
    };
}

QString StoredCourse(GestureDesk& D, const QString& Field)
{
    const QStringList ofClass{QStringLiteral("CLASS_NAME"), QStringLiteral("FEE"), QStringLiteral("CALC_SCORING"),
                              QStringLiteral("MASS_START_TIME")};
    const QString column = (ofClass.contains(Field) ? QStringLiteral("A.") : QStringLiteral("C.")) + Field;
    return D.Value(QStringLiteral("select %1 from VRK_COURSE C, VRK_CLASS_COURSE B, VRK_CLASS A"
                                  " where A.CLASS_ID = 301 and B.CLASS_ID = A.CLASS_ID and C.COURSE_ID = B.COURSE_ID")
                       .arg(column))
        .toString();
}

QString StoredNewPerson(GestureDesk& D, const QString& Field)
{
    return D.Value(QStringLiteral("select %1 from vrk_person where person_id = %2").arg(Field).arg(formPerson->Run().iNewPersonId))
        .toString();
}

void F9(TCustomForm* F)
{
    Key(F, Qt::Key_F9);
    gesture::Settle();
}

// A new person for a run, as the check-in's "Henkilö" opens the editor:
// prefilled from the entry, a name of its own each time.
void AddPersonForARun(GestureDesk&)
{
    static int n = 0;
    static const char* const names[] = {"Aalto Aino", "Berg Bertta", "Carlsson Cecilia", "Dahl Doris", "Eklund Elsa",
                                        "Forsman Fanny", "Grönlund Greta", "Holm Hilja", "Ilves Iida", "Juvonen Jenni"};
    TPersonEditorRun& editor = formPerson->Run();
    editor.iPersonId = 0;
    editor.vcChip = QStringLiteral("0");
    editor.vcSportID = QStringLiteral("S77");
    editor.vcPersonName = QString::fromUtf8(names[n++ % 10]);
    formPerson->Opening();
    formPerson->ShowModal();
    editor.Close();
}

// The page "Rastit", on control 34.
void EditControls(GestureDesk&)
{
    formCourse->Run().iClassId = 301;
    formCourse->Opening();
    formCourse->pcPages->SetActivePage(formCourse->tsControl);
    formCourse->Run().Controls().Locate(QStringLiteral("CONTROL_ID"), 34);
    formCourse->ShowModal();
}

void EditControl(TCustomForm* F)
{
    ClickMiddle(gesture::ButtonCaptioned(F, QStringLiteral("Muokkaa"), QStringLiteral("tsControl")));
    gesture::Settle();
}

const TWindowUnderTest NewPerson{"NewPerson", AddPersonForARun, IsWindow<TformPerson>};
const TWindowUnderTest Control{"Control", EditControls, IsWindow<TformCourse>};

// "Nainen" clicked: the person's row is edited from then on.
void ClickWoman(TCustomForm* F)
{
    auto* sex = dynamic_cast<TformPerson*>(F)->rgSex;
    Click(sex, QPoint(sex->Width() * 3 / 4, sex->Height() / 2));
    gesture::Settle();
}

const TKeptWindow KeptPerson{&Person, ClickWoman, gesture::BoundEdits, gesture::BoundField, TypedValue,
                             StoredIn("vrk_person", "person_id = 1001")};
const TKeptWindow KeptNewPerson{&NewPerson, nullptr, gesture::BoundEdits, gesture::BoundField, TypedValue, StoredNewPerson};
const TKeptWindow KeptClub{&Club, F9, gesture::BoundEdits, gesture::BoundField, TypedValue, StoredIn("vrk_club", "club_id = 501")};
const TKeptWindow KeptCourse{&Course, F9, gesture::BoundEdits, gesture::BoundField, TypedValue, StoredCourse};
const TKeptWindow KeptControl{&Control, EditControl, gesture::BoundEdits, gesture::BoundField, TypedValue,
                              StoredIn("vrk_controls", "control_id = 34")};

// A check-in for Virtanen Matti (person 1001), found with the person
// search and Enter, on the first course picked with the keys (F6, the list
// opened, the first course, Enter).
void ChooseRunnerAndCourse(TCustomForm* F)
{
    auto* w = dynamic_cast<TformResultsClassForest*>(F);
    ClickMiddle(w->edtSearchPersons);
    Type(F, QStringLiteral("Virtanen"));
    Key(F, Qt::Key_Return);
    gesture::Settle();
    for (Qt::Key k : {Qt::Key_F6, Qt::Key_F4, Qt::Key_Down, Qt::Key_Return})
        Key(F, k);
    gesture::Settle();
}

// The check-in's own fields for the run and its runner, each by what it
// stands for.
QList<TWinControl*> CheckInFields(TCustomForm* F)
{
    auto* w = dynamic_cast<TformResultsClassForest*>(F);
    return QList<TWinControl*>{static_cast<TWinControl*>(w->edtPhoneNumber), w->edtPaymentPrice, w->edtPaymentInfo,
                               w->edtADDITIONAL_CLASS_NOTES};
}

QString CheckInField(TWinControl* C)
{
    const QString name = C->Name();
    return name == QLatin1String("edtPhoneNumber")   ? QStringLiteral("PHONE_NUMBER")
           : name == QLatin1String("edtPaymentPrice") ? QStringLiteral("PAYMENT_PRICE")
           : name == QLatin1String("edtPaymentInfo")  ? QStringLiteral("PAYMENT_INFO")
                                                      : QStringLiteral("ADDITIONAL_CLASS_NOTES");
}

QString CheckInValue(const QString& Field, int Index)
{
    const QString n = QString::number(40 + Index);
    return Field == QLatin1String("PHONE_NUMBER") ? QStringLiteral("0401234") + n
           : Field == QLatin1String("PAYMENT_PRICE") ? n
                                                      : QStringLiteral("Teksti ") + n;
}

QString StoredCheckIn(GestureDesk& D, const QString& Field)
{
    // The phone is the run's runner's, whoever that became.
    if (Field == QLatin1String("PHONE_NUMBER"))
        return Sql(D, "select p.phone_number from vrk_person p join vrk_results_class r on r.person_id = p.person_id"
                      " where r.results_class_id = (select max(results_class_id) from vrk_results_class)");
    return D.Value(QStringLiteral("select %1 from vrk_results_class where results_class_id ="
                                  " (select max(results_class_id) from vrk_results_class)").arg(Field))
        .toString();
}

const TKeptWindow KeptCheckIn{&CheckIn, ChooseRunnerAndCourse, CheckInFields, CheckInField, CheckInValue, StoredCheckIn};

// A person added with "Lisää" is another runner: the run's fields stay as
// typed, while the runner's details (the phone) are the new person's own.
QList<TWinControl*> WithoutPhone(QList<TWinControl*> Fields)
{
    Fields.removeIf([](TWinControl* C) { return C->Name() == QLatin1String("edtPhoneNumber"); });
    return Fields;
}

const TKeptWindow KeptCheckInRun{&CheckIn, ChooseRunnerAndCourse, [](TCustomForm* F) { return WithoutPhone(CheckInFields(F)); },
                                 CheckInField, CheckInValue, StoredCheckIn};

// The finish dialog's fields for the runner and the run that the operator
// can type in, each by what it stands for.
QList<TWinControl*> FinishFields(TCustomForm* F)
{
    auto* w = dynamic_cast<TformResultsClass2*>(F);
    QList<TWinControl*> fields;
    for (TWinControl* e : gesture::Edits(F))
        if (e == w->edtPhoneNumber || e == w->edtAdditionalNotes || e == w->edtChip1)
            fields << e;
    return fields;
}

QString FinishField(TWinControl* C)
{
    return C->Name() == QLatin1String("edtPhoneNumber") ? QStringLiteral("PHONE_NUMBER") : gesture::BoundField(C);
}

QString FinishValue(const QString& Field, int Index)
{
    return Field == QLatin1String("PHONE_NUMBER") ? QStringLiteral("0501234") + QString::number(40 + Index)
                                                   : QStringLiteral("Huom ") + QString::number(40 + Index);
}

// A finish read of a runner found with the person search and Enter.
void ChooseRunner(TCustomForm* F)
{
    auto* w = dynamic_cast<TformResultsClass2*>(F);
    ClickMiddle(w->edtSearchPersons);
    Type(F, QStringLiteral("Virtanen"));
    Key(F, Qt::Key_Return);
    gesture::Settle();
}

const TKeptWindow KeptFinish{&Finish, ChooseRunner, FinishFields, FinishField, FinishValue, StoredCheckIn};
const TKeptWindow KeptFinishRun{&Finish, ChooseRunner, [](TCustomForm* F) { return WithoutPhone(FinishFields(F)); },
                                FinishField, FinishValue, StoredCheckIn};

// The new class dialog: the length and the codes filled in first, the name
// left for the end, so that OK is refused for the missing name and then
// adds the class.
void Retype(TCustomForm* F, TWinControl* Edit, const QString& Text)
{
    ClickMiddle(Edit);
    Key(F, Qt::Key_End);
    Key(F, Qt::Key_Home, Qt::ShiftModifier);
    Type(F, Text);
    gesture::Settle();
}

void LengthAndCodes(TCustomForm* F)
{
    auto* w = dynamic_cast<TformNewClass*>(F);
    Retype(F, w->edtLength, QStringLiteral("5"));
    Retype(F, w->edtControlsString, QStringLiteral("31"));
}

void NameTheClass(TCustomForm* F)
{
    static int n = 0;
    Retype(F, dynamic_cast<TformNewClass*>(F)->edtClassName, QStringLiteral("Sarja ") + QString::number(++n));
}

QList<TWinControl*> NewClassFields(TCustomForm* F)
{
    QList<TWinControl*> fields = gesture::Edits(F);
    fields.removeAll(dynamic_cast<TformNewClass*>(F)->edtClassName);
    return fields;
}

QString StoredNewClass(GestureDesk& D, const QString& Field)
{
    const QString column = Field == QLatin1String("edtLength")         ? QStringLiteral("C.COURSE_LENGTH / 1000")
                           : Field == QLatin1String("edtControlsString") ? QStringLiteral("C.CONTROLS_STRING")
                           : Field == QLatin1String("edtFinishCode")     ? QStringLiteral("C.FINISH_CODE")
                           : Field == QLatin1String("edtFee")            ? QStringLiteral("A.FEE")
                           : Field == QLatin1String("edtClimb")          ? QStringLiteral("C.CLIMB")
                           : Field == QLatin1String("edtMassStartTime")  ? QStringLiteral("A.MASS_START_TIME")
                           : Field == QLatin1String("edtCalcScoring")    ? QStringLiteral("A.CALC_SCORING")
                                                                         : QStringLiteral("C.NOTES");
    return D.Value(QStringLiteral("select %1 from VRK_COURSE C, VRK_CLASS_COURSE B, VRK_CLASS A"
                                  " where A.CLASS_ID = (select max(class_id) from vrk_class) and B.CLASS_ID = A.CLASS_ID"
                                  " and C.COURSE_ID = B.COURSE_ID").arg(column))
        .toString();
}

QString NewClassValue(const QString& Field, int Index)
{
    const QString n = QString::number(40 + Index);
    return Field == QLatin1String("edtMassStartTime") ? QStringLiteral("10:") + n + QStringLiteral(":00") : n;
}

const TKeptWindow KeptNewClass{&NewClassWindow, LengthAndCodes, NewClassFields, [](TWinControl* C) { return C->Name(); },
                               NewClassValue, StoredNewClass, NameTheClass};

// The balance payment window: a price without an option chosen, so that OK
// is refused; the price taken back to nothing before the OK that closes it.
// The info typed stays the check-in's payment info.
void PriceWithoutOption(TCustomForm* F)
{
    Retype(F, dynamic_cast<TformSaldoMaksu*>(F)->edtPaymentPrice, QStringLiteral("5"));
}

void NoPrice(TCustomForm* F) { Retype(F, dynamic_cast<TformSaldoMaksu*>(F)->edtPaymentPrice, QStringLiteral("0")); }

QString StoredPaymentInfo(GestureDesk&, const QString&) { return formResultsClassForest->Run().vcChipBalanceInfo; }

const TKeptWindow KeptPayment{&Payment, PriceWithoutOption,
                              [](TCustomForm* F) {
                                  return QList<TWinControl*>{dynamic_cast<TformSaldoMaksu*>(F)->edtPaymentInfo};
                              },
                              [](TWinControl*) { return QStringLiteral("CHIP_BALANCE_INFO"); },
                              [](const QString&, int) { return QStringLiteral("Maksettu paikalla"); },
                              StoredPaymentInfo, NoPrice};

// In an editor or window opened from the window under test: left with
// Escape, nothing changed there.
template <class TWindow>
bool LeftWithEscape(TCustomForm* F)
{
    if (!dynamic_cast<TWindow*>(F))
        return false;
    gesture::Settle();
    Key(F, Qt::Key_Escape);
    gesture::Settle();
    return true;
}

// In the person editor opened for a new runner: a name typed and saved with OK.
bool NewPersonSaved(TCustomForm* F)
{
    auto* person = dynamic_cast<TformPerson*>(F);
    if (!person)
        return false;
    static int n = 0;
    static const char* const names[] = {"Mattila Mauri", "Niemi Niko", "Ojala Olli", "Pelto Paavo", "Rinne Risto"};
    gesture::Settle();
    ClickMiddle(person->edtPERSON_NAME);
    Type(F, QString::fromLatin1(names[n++ % 5]));
    ClickMiddle(person->btnOK);
    gesture::Settle();
    return true;
}

// A button of the window under test, by its caption (inside Parent).
std::function<TControl*(TCustomForm*)> Button(const char* Caption, const char* Parent = "")
{
    return [Caption, Parent](TCustomForm* F) {
        return gesture::ButtonCaptioned(F, QString::fromUtf8(Caption), QString::fromLatin1(Parent));
    };
}

// In the club editor opened from the person editor: a new club named and
// saved with OK.
bool NewClubSaved(TCustomForm* F)
{
    auto* club = dynamic_cast<TformClub*>(F);
    if (!club)
        return false;
    static int n = 0;
    ClickMiddle(club->edtCLUB_NAME);
    Type(F, QStringLiteral("Uusi seura ") + QString::number(++n));
    ClickMiddle(club->btnOK);
    gesture::Settle();
    return true;
}

// In the club editor opened on the person's club: looked at and left with Escape.
bool ClubLookedAt(TCustomForm* F)
{
    if (!dynamic_cast<TformClub*>(F))
        return false;
    Key(F, Qt::Key_Escape);
    gesture::Settle();
    return true;
}

const char* kCourse = "select class_name from vrk_class where class_id = 301";
const char* kClub = "select club_name from vrk_club where club_id = 501";
const char* kPerson = "select person_name from vrk_person where person_id = 1001";

// ---- the data edits' captions ----

// Every data edit the window shows carries its caption in its own label, and
// no plain label in the same frame repeats that caption.
QStringList CaptionFaults(TCustomForm* F)
{
    QStringList faults;
    QList<TrDBEdit*> shown;
    std::function<void(TWinControl*)> walk = [&](TWinControl* P) {
        for (int i = 0; i < P->ControlCount(); ++i) {
            TControl* c = P->Controls(i);
            if (auto* e = dynamic_cast<TrDBEdit*>(c); e && e->Visible())
                shown << e;
            if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible())
                walk(w);
        }
    };
    walk(F);
    for (TrDBEdit* e : shown) {
        const TDBBoundLabel* own = e->DBEditLabel();
        const QString caption = own->Caption();
        if (!own->Visible() || caption.isEmpty() || own->OwnCaption() != caption)
            faults << e->Name() + QStringLiteral(": no caption of its own");
        TWinControl* frame = e->Parent();
        for (int i = 0; i < frame->ControlCount(); ++i)
            if (auto* l = dynamic_cast<TLabel*>(frame->Controls(i)); l && l->Visible() && l->Caption() == caption)
                faults << e->Name() + QStringLiteral(": plain label \"") + caption + QStringLiteral("\" beside it");
    }
    if (shown.isEmpty())
        faults << QStringLiteral("no data edit shown");
    return faults;
}

class EditCaptions : public ::testing::TestWithParam<const TWindowUnderTest*> {};

TEST_P(EditCaptions, EachEditShowsItsCaptionInItsOwnLabel)
{
    const TWindowUnderTest& w = *GetParam();
    GestureDesk desk(w.Kind);
    TSeen seen;
    QStringList faults;
    desk.Pick = w.Is;
    desk.Through = [&](TCustomForm* F) {
        if (w.Through)
            w.Through(desk, F);
    };
    desk.Steps = [&](TCustomForm* F) {
        seen.Reached = true;
        gesture::Settle();
        faults = CaptionFaults(F);
        gesture::Perform(F, TGesture::CloseBox, 0, seen);
    };
    w.Open(desk);
    desk.RunOnShown();
    ASSERT_TRUE(seen.Reached);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ProgramWindows, EditCaptions,
                         ::testing::Values(&Finish, &Older, &CheckIn, &Person, &Merge, &Club, &Course, &Control),
                         [](const ::testing::TestParamInfo<const TWindowUnderTest*>& I) { return std::string(I.param->Name); });

using G = TGesture;

std::vector<TGestureRow> Rows()
{
    return {
        {&Finish, G::CloseBox, ReadLetGoUnasked},
        {&Finish, G::AltF4, ReadLetGoUnasked},
        {&Finish, G::Escape, ReadLetGo},
        {&Finish, G::EnterInEdit},
        {&Finish, G::ListKeys},
        {&Finish, G::ListClick},

        {&Older, G::CloseBox, ReadLetGo},
        {&Older, G::Escape, ReadLetGo},
        {&Older, G::EnterInEdit},
        {&Older, G::ListKeys},
        {&Older, G::ListClick},

        {&CheckIn, G::CloseBox, ReadLetGo},
        {&CheckIn, G::AltF4, ReadLetGo},
        {&CheckIn, G::Escape, ReadLetGo},
        {&CheckIn, G::EnterInEdit, CheckInKeepsTyping},
        {&CheckIn, G::ListKeys},
        {&CheckIn, G::ListClick},

        {&Payment, G::CloseBox, PaymentUnchanged},
        {&Payment, G::Escape, PaymentUnchanged},
        {&Payment, G::EnterInEdit},
        {&Payment, G::ListKeys},
        {&Payment, G::ListClick},

        {&NewClassWindow, G::CloseBox, NoClassAdded},
        {&NewClassWindow, G::Escape, NoClassAdded},
        {&NewClassWindow, G::EnterInEdit},

        {&Course, G::CloseBox, NameAsItWas(kCourse, "H21"), {}, true},
        {&Course, G::Escape, NameAsItWas(kCourse, "H21"), {}, true},
        {&Course, G::Escape, EditKept, {IDCANCEL}, true, nullptr, "_KeepEditing"},
        {&Course, G::EnterInEdit},
        {&Course, G::ListKeys},
        {&Course, G::ListClick},

        {&Club, G::CloseBox, NameAsItWas(kClub, "Helsingin Suunnistajat"), {}, true},
        {&Club, G::Escape, NameAsItWas(kClub, "Helsingin Suunnistajat"), {}, true},
        {&Club, G::Escape, EditKept, {IDCANCEL}, true, nullptr, "_KeepEditing"},
        {&Club, G::EnterInEdit},
        {&Club, G::ListKeys},
        {&Club, G::ListClick},

        {&Person, G::CloseBox, NameAsItWas(kPerson, "Virtanen Matti"), {}, true},
        {&Person, G::AltF4, NameAsItWas(kPerson, "Virtanen Matti"), {}, true},
        {&Person, G::Escape, NameAsItWas(kPerson, "Virtanen Matti"), {}, true},
        {&Person, G::Escape, EditKept, {IDCANCEL}, true, nullptr, "_KeepEditing"},
        {&Person, G::EnterInEdit},
        {&Person, G::ListKeys},
        {&Person, G::ListClick},

        {&Merge, G::CloseBox, NotMerged},
        {&Merge, G::AltF4, NotMerged},
        {&Merge, G::Escape, NotMerged},
        {&Merge, G::EnterInEdit},
        {&Merge, G::ListKeys},
        {&Merge, G::ListClick},

        {&SettingsWindow, G::CloseBox, SecretAsItWas, {}, true},
        {&SettingsWindow, G::AltF4, SecretAsItWas, {}, true},
        {&SettingsWindow, G::Escape, SecretAsItWas, {}, true},
        {&SettingsWindow, G::EnterInEdit},
        {&SettingsLook, G::ListKeys, nullptr, {}, true},
        {&SettingsLook, G::ListClick, nullptr, {}, true},

        {&FirstUse, G::CloseBox, ProgramEndsUnlinked},
        {&FirstUse, G::AltF4, ProgramEndsUnlinked},
        {&FirstUse, G::Escape, ProgramEndsUnlinked},
        {&FirstUse, G::EnterInEdit},

        {&Devices, G::CloseBox, DeviceFormClosed},
        {&Devices, G::Escape, DeviceFormClosed},
        {&Devices, G::ListKeys},
        {&Devices, G::ListClick},

        {&Board, G::CloseBox, BoardGoneReadingOn},
        {&Board, G::AltF4, BoardGoneReadingOn},
        {&Board, G::Escape, BoardStays},

        {&Person, G::KeepByBoxKey, nullptr, {}, false, nullptr, "", &KeptPerson},
        {&Person, G::KeepByBoxClick, nullptr, {}, false, nullptr, "", &KeptPerson},
        {&Person, G::KeepThroughButton, nullptr, {}, false, nullptr, "ClubNew", &KeptPerson, Button("Uusi", "grpClub"),
         NewClubSaved},
        {&Person, G::KeepThroughButton, nullptr, {}, false, nullptr, "ClubEdit", &KeptPerson, Button("Muokkaa", "grpClub"),
         ClubLookedAt},
        {&NewPerson, G::KeepByBoxKey, nullptr, {}, false, nullptr, "", &KeptNewPerson},
        {&NewPerson, G::KeepThroughButton, nullptr, {}, false, nullptr, "ClubNew", &KeptNewPerson, Button("Uusi", "grpClub"),
         NewClubSaved},
        {&Club, G::KeepByBoxKey, nullptr, {}, false, nullptr, "", &KeptClub},
        {&Club, G::KeepByBoxClick, nullptr, {}, false, nullptr, "", &KeptClub},
        {&Course, G::KeepByBoxKey, nullptr, {}, false, nullptr, "", &KeptCourse},
        {&Course, G::KeepByBoxClick, nullptr, {}, false, nullptr, "", &KeptCourse},
        {&Control, G::KeepByBoxKey, nullptr, {}, false, nullptr, "", &KeptControl},
        {&Control, G::KeepByBoxClick, nullptr, {}, false, nullptr, "", &KeptControl},
        {&NewClassWindow, G::KeepThroughButton, nullptr, {}, false, nullptr, "RefusedOK", &KeptNewClass, Button("OK")},
        {&Payment, G::KeepThroughButton, nullptr, {}, false, nullptr, "RefusedOK", &KeptPayment, Button("OK")},
        {&Finish, G::KeepThroughButton, nullptr, {}, false, nullptr, "PersonEdit", &KeptFinish,
         Button("Muokkaa", "grpPerson"), LeftWithEscape<TformPerson>},
        {&Finish, G::KeepThroughButton, nullptr, {}, false, nullptr, "PersonNew", &KeptFinishRun, Button("Uusi", "grpPerson"),
         NewPersonSaved},
        {&CheckIn, G::KeepThroughButton, nullptr, {}, false, nullptr, "PersonAdd", &KeptCheckInRun,
         [](TCustomForm* F) { return dynamic_cast<TformResultsClassForest*>(F)->btnPersonAdd; }, NewPersonSaved},
        {&CheckIn, G::KeepThroughButton, nullptr, {}, false, nullptr, "PersonEdit", &KeptCheckIn,
         [](TCustomForm* F) { return dynamic_cast<TformResultsClassForest*>(F)->btnPersonEdit; }, LeftWithEscape<TformPerson>},
        {&CheckIn, G::KeepThroughButton, nullptr, {}, false, nullptr, "PayBalance", &KeptCheckIn,
         [](TCustomForm* F) { return dynamic_cast<TformResultsClassForest*>(F)->btnPayBalance; }, LeftWithEscape<TformSaldoMaksu>},
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ProgramWindows, GestureTable, ::testing::ValuesIn(Rows()), RowTestName);
