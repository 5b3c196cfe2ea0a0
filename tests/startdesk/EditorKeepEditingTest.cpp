// The master-data editors asked, with the operator's own keys and mouse, to
// let go of what was typed: Escape asks the editor's discard question,
// "Peruuta" goes on with the edit exactly as it stood, and the OK after it
// stores the typed values. Escape in an open drop-down list closes the list
// and nothing else.

#include "StartDeskFixture.h"

#include "components/dbcontrols/TrDBEdit.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "results/vrkClub.h"
#include "results/vrkCourse.h"
#include "results/vrkPerson.h"
#include "tests/support/RealInput.h"

#include "components/base/rTabControlEx.h"

#include <memory>
#include "components/dbcontrols/TrDBLookupComboBox.h"

namespace {

using namespace realinput;
namespace st = txt::startdesk;

class KeepEditing : public StartDesk {
protected:
    void SetUp() override
    {
        StartDesk::SetUp();
        formMain->SetBounds(100, 50, 1201, 801);
    }
};

// A field's text replaced as the operator replaces it: a click into it,
// Ctrl+A and the new text typed.
void Retype(TCustomEdit* Field, const QString& Text)
{
    ClickMiddle(Field);
    Key(Field, Qt::Key_A, Qt::ControlModifier);
    Type(Field, Text);
}

// A maker of an editor window, opened by Open as its callers open it.
template <class T>
std::function<std::unique_ptr<TForm>()> Opened(void (*Open)(T&))
{
    return [Open] {
        auto w = std::make_unique<T>(nullptr);
        Open(*w);
        return std::unique_ptr<TForm>(std::move(w));
    };
}

struct TKeepCase {
    const char* Name;
    // The editor made and opened as its callers open it.
    std::function<std::unique_ptr<TForm>()> Open;
    // The operator's way into the edit (the key or button), in the open window.
    std::function<void(TForm&)> StartEdit;
    const char* Field;
    const char* Typed;
    const QString& Question;
    // The stored value, read after the window has closed.
    const char* StoredSql;
};

TEST_F(KeepEditing, PeruutaToTheDiscardQuestionKeepsEveryTypedValueAndOkStoresThem)
{
    const TKeepCase cases[] = {
        {"new person",
         Opened<TformPerson>([](TformPerson& w) {
             w.Run().iPersonId = 0;
             w.Opening();
         }),
         [](TForm&) {}, "edtPERSON_NAME", "Lahtinen Ville", st::PersonDiscard,
         "select count(*) from vrk_person where person_name = 'Lahtinen Ville'"},
        {"person",
         Opened<TformPerson>([](TformPerson& w) {
             w.Run().iPersonId = 1002;
             w.Opening();
         }),
         [](TForm& w) { Key(&w, Qt::Key_F9); }, "edtPHONE_NUMBER", "0401234567", st::PersonDiscard,
         "select phone_number from vrk_person where person_id = 1002"},
        {"club",
         Opened<TformClub>([](TformClub& w) {
             w.Run().iClubId = 501;
             w.Opening();
         }),
         [](TForm& w) { Key(&w, Qt::Key_F9); }, "edtCLUB_ABBR", "HSK", st::ClubDiscard,
         "select club_abbr from vrk_club where club_id = 501"},
        {"course",
         Opened<TformCourse>([](TformCourse& w) {
             w.Run().iClassId = 301;
             w.Opening();
         }),
         [](TForm& w) { Key(&w, Qt::Key_F9); }, "edtCONTROLS_STRING", "31,41,33", st::CourseDiscard,
         "select replace(controls_string, ' ', '') from vrk_course where course_id = 201"},
        {"control",
         Opened<TformCourse>([](TformCourse& w) {
             w.Opening();
             w.pcPages->SetActivePage(w.tsControl);
             w.Run().Controls().Locate(QStringLiteral("CONTROL_ID"), 34);
         }),
         [](TForm& w) { EXPECT_TRUE(ClickActionButton(w, dynamic_cast<TformCourse&>(w).actControlEdit)); }, "edtPUNCHING_UNIT2",
         "134", st::ControlDiscard, "select punching_unit2 from vrk_controls where control_id = 34"},
    };
    for (const TKeepCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TForm> w = c.Open();
        auto* field = dynamic_cast<TCustomEdit*>(w->FindComponent(QString::fromLatin1(c.Field)));
        auto* ok = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("btnOK")));
        ASSERT_TRUE(field && ok);
        QStringList questions;
        bool openAfterEscape = false;
        QString textAfterEscape;
        const int result = ShowModalWith(*w, [&] {
            c.StartEdit(*w);
            Retype(field, QString::fromLatin1(c.Typed));
            Boxes.clear();
            Answer = IDCANCEL;  // "Peruuta": go on editing
            Key(field, Qt::Key_Escape);
            questions = Boxes;
            openAfterEscape = w->Visible() && w->ModalResult() == mrNone;
            textAfterEscape = field->Text();
            Answer = IDYES;
            ClickMiddle(ok);
        });
        EXPECT_EQ(questions, QStringList{c.Question});
        EXPECT_TRUE(openAfterEscape);
        EXPECT_EQ(textAfterEscape, QString::fromLatin1(c.Typed));
        EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
        if (auto* person = dynamic_cast<TformPerson*>(w.get()))
            person->Run().Close();
        const QString stored = V(QString::fromLatin1(c.StoredSql)).toString();
        EXPECT_EQ(stored, QString::fromLatin1(c.StoredSql).contains(QLatin1String("count(*)")) ? QStringLiteral("1")
                                                                                            : QString::fromLatin1(c.Typed));
    }
}

// The operator changes a course's controls, presses Escape, goes on editing
// and saves: the next card read is judged on the course as typed.
TEST_F(KeepEditing, ACourseKeptThroughEscapeJudgesTheNextRead)
{
    TformCourse w(nullptr);
    w.Run().iClassId = 301;  // H21 on course A: 31, 32, 33
    w.Opening();
    const int result = ShowModalWith(w, [&] {
        Key(&w, Qt::Key_F9);
        Retype(w.edtCONTROLS_STRING, QStringLiteral("31,41,33"));
        Answer = IDCANCEL;
        Key(w.edtCONTROLS_STRING, Qt::Key_Escape);
        Answer = IDYES;
        ClickMiddle(w.btnOK);
    });
    ASSERT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();

    int64_t id = 0;
    QString wasInForest, message, flag;
    f.Module->insertResultsClass(
        EventDb::Emit(QStringLiteral("12345"), {{0, 0}, {31, 600}, {41, 1200}, {33, 1800}, {100, 2400}, {250, 2700}}),
        QStringLiteral("E"), QString(), QString(), id, wasInForest, message, flag);
    ASSERT_GT(id, 0) << message.toStdString();
    EXPECT_EQ(Run(id, "class_course_id").toLongLong(), 401);
    EXPECT_EQ(Run(id, "status").toString(), QStringLiteral("0"));
}

// Escape while a drop-down list is open closes the list; the window, and
// what was typed in it, stay.
TEST_F(KeepEditing, EscapeInAnOpenClubListOfANewPersonClosesTheListOnly)
{
    TformPerson w(nullptr);
    w.Run().iPersonId = 0;
    w.Opening();
    bool listOpened = false, listClosed = false, stillOpen = false;
    QStringList boxesAfterEscape;
    const int result = ShowModalWith(w, [&] {
        ClickMiddle(w.edtPERSON_NAME);
        Type(w.edtPERSON_NAME, QStringLiteral("Lahtinen Ville"));
        ClickMiddle(w.edtClub);
        listOpened = w.edtClub->ListVisible();
        Boxes.clear();
        Key(w.edtClub, Qt::Key_Escape);
        boxesAfterEscape = Boxes;
        listClosed = !w.edtClub->ListVisible();
        stillOpen = w.Visible() && w.ModalResult() == mrNone;
        ClickMiddle(w.btnOK);
    });
    EXPECT_TRUE(listOpened);
    EXPECT_TRUE(listClosed);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(boxesAfterEscape.isEmpty()) << boxesAfterEscape.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(result, mrOk) << Boxes.join(QLatin1Char('|')).toStdString();
    w.Run().Close();
    EXPECT_EQ(PersonsNamed(QStringLiteral("Lahtinen Ville")), 1);
}

}  // namespace
