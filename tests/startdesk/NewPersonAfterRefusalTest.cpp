// A new person whose first OK was refused and whose second was saved is the
// person the callers take: the check-in's "Lisää" puts that person on the run.

#include "CheckInWindowFixture.h"

#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/ProgramTexts.h"
#include "results/vrkPerson.h"
#include "results/vrkPersonEditorRun.h"

namespace {

using namespace realinput;

// The editor's own logic: an OK refused for the missing name, then the name
// typed and OK again; each way the person editor adds a person.
TEST_F(StartDesk, ANewPersonSavedAfterARefusedOkIsReportedWithItsId)
{
    for (const bool byNewButton : {false, true}) {
        SCOPED_TRACE(byNewButton ? "Uusi" : "opened for a new person");
        TPersonEditorRun e;
        e.iPersonId = byNewButton ? 1001 : 0;
        e.Open();
        if (byNewButton)
            e.NewPerson();
        Boxes.clear();
        EXPECT_FALSE(e.Ok());
        EXPECT_EQ(Boxes, QStringList{txt::PersonNameRequired});
        const QString name = byNewButton ? QStringLiteral("Toivonen Tuula") : QStringLiteral("Lehto Leena");
        e.Persons().FieldByName(QStringLiteral("PERSON_NAME"))->SetAsString(name);
        ASSERT_TRUE(e.Ok()) << Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(e.bDataChanged);
        EXPECT_EQ(e.iNewPersonId, V(QStringLiteral("select person_id from vrk_person where person_name = '%1'").arg(name)).toLongLong());
        EXPECT_GT(e.iNewPersonId, 0);
        e.Close();
    }
}

// At the check-in: "Lisää", OK on the empty name (refused), the name typed,
// OK: the run's person is the one just added.
TEST_F(CheckInWindow, APersonAddedAfterARefusedOkBecomesTheRunsPerson)
{
    TformResultsClassForest w(nullptr);
    w.EndLoading();
    w.Run().OnRunClosed = [](int64_t) {};
    w.Run().vcChipString = Card(QStringLiteral("77001"));
    ASSERT_TRUE(w.Opening());
    TformPerson person(nullptr);
    formPerson = &person;
    int64_t runPerson = -1;
    QStringList shown;
    ShowModalWith(w, [&] {
        Settle();
        const TModalHook old = SetModalHook([&](TCustomForm* F) {
            if (F != &person)
                return int(mrCancel);
            Settle();
            ClickMiddle(person.btnOK);
            shown = Boxes;
            ClickMiddle(person.edtPERSON_NAME);
            Type(person.edtPERSON_NAME, QStringLiteral("Koski Kaisa"));
            ClickMiddle(person.btnOK);
            return person.ModalResult();
        });
        ClickMiddle(w.btnPersonAdd);
        SetModalHook(old);
        runPerson = w.Run().RunPersonId();
        w.SetModalResult(mrCancel);
    });
    formPerson = nullptr;
    w.Run().Cancel();
    EXPECT_EQ(shown, QStringList{txt::PersonNameRequired});
    const qlonglong added = V(QStringLiteral("select person_id from vrk_person where person_name = 'Koski Kaisa'")).toLongLong();
    ASSERT_GT(added, 0);
    EXPECT_EQ(runPerson, added);
}

}  // namespace
