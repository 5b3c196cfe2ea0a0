// The card of a run checked in from a web entry, by the operator's keys and
// clicks: the entry's card is the run's card only while the entry is
// attached. Once it is left, the card follows the person chosen, as a card
// the operator never typed does; an entry without a card number gives the
// card of its person, or none, and "OK" then asks for one.

#include "CheckInWindowFixture.h"

#include "components/framed/FcEdit.h"
#include "platform/ui/StdCtrls.h"
#include "resources/StartDeskTexts.h"
#include "tests/support/ShownBox.h"

#include <functional>

namespace {

using namespace realinput;
namespace st = txt::startdesk;

class WebEntryCard : public CheckInWindow {
protected:
    void SetUp() override
    {
        CheckInWindow::SetUp();
        f.Exec(QStringLiteral("update vrk_event set web_entries = 'K' where event_id = 100;"
                              // Korhonen Anna entered with a card that is
                              // nobody's own: her own is 054321
                              "update vrk_rastilippu_entries set emit_nr = '077777' "
                              "where rastilippu_entries_id = 801;"
                              // Nieminen Pekka, who has no card of his own,
                              // needs a rental card
                              "INSERT INTO VRK_RASTILIPPU_ENTRIES (RASTILIPPU_ENTRIES_ID, EVENT_ID, EMIT_NR, LAST_NAME, "
                              "FIRST_NAME, STATUS, ENTRY_FEE, RENTAL_EMIT) VALUES (803, 100, '', 'Nieminen', 'Pekka', 'I', "
                              "12, 'K');"));
        Reload();
    }
    // The operator finds an entry by its name in the entry search, typed
    // over what the search held, and attaches it with Enter.
    static void AttachBySearch(TformResultsClassForest& W, const QString& Name)
    {
        ClickMiddle(W.edtSearchWebEntries);
        Key(&W, Qt::Key_A, Qt::ControlModifier);
        Type(&W, Name);
        Key(&W, Qt::Key_Return);
        Settle();
    }
};

// Korhonen Anna's entry, with card 077777 that is not her own card (054321)
// nor anybody else's, is taken over first; then
//  - the entry is left with Enter and Virtanen Matti (own card 012345)
//    chosen: his run is stored with his card;
//  - Nieminen Pekka's entry (no card number, no own card) is attached
//    instead: the card field is emptied and "OK" asks for a card, writing
//    nothing.
// Each run is read back on a connection of its own.
TEST_F(WebEntryCard, TheEntrysCardStaysOnlyWhileTheEntryIsAttached)
{
    struct TCase {
        const char* Name;
        std::function<void(TformResultsClassForest&)> Next;
        int64_t Person;
        const char* CardShown;
        bool Stored;
    };
    const TCase cases[] = {
        {"another person chosen after the entry is left",
         [this](TformResultsClassForest& w) {
             ClickMiddle(w.edtSearchWebEntries);
             Key(&w, Qt::Key_Return);  // the attached entry is left
             ClickPersonRow(w, 1001, true);
         },
         1001, "012345", true},
        {"an entry without a card number attached instead",
         [](TformResultsClassForest& w) { AttachBySearch(w, QStringLiteral("niem")); }, 1003, "", false},
    };
    QStringList shown;
    SetMessageBoxHook([&](const TMessageBoxRequest& R) {
        shown << R.Text;
        return shownbox::AnswerByKey(R);
    });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        Closed.clear();
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [this](int64_t Id) { Closed << Id; };
        ASSERT_TRUE(w.Opening());  // a new run without a card
        const int64_t id = w.Run().iResultsClassId;
        QString entryCard, cardShown;
        int64_t person = 0;
        bool openAfterOk = false;
        ShowModalWith(w, [&] {
            Settle();
            AttachBySearch(w, QStringLiteral("korh"));
            entryCard = w.edtChip1->Text();
            c.Next(w);
            Settle();
            if (w.edtClassCourse->ListVisible())
                ClickMiddle(w.edtClassCourse);
            person = w.Run().RunPersonId();
            cardShown = w.edtChip1->Text();
            ClickMiddle(w.edtClassCourse);
            ClickCourseRow(w, QStringLiteral("H21"));
            Settle();
            ClickMiddle(w.btnOK);
            Settle();
            openAfterOk = w.Visible() && w.ModalResult() == mrNone;
            if (openAfterOk)
                ClickMiddle(w.btnCancel);
        });
        EXPECT_EQ(entryCard, QStringLiteral("077777")) << "the attached entry's card";
        EXPECT_EQ(person, c.Person);
        EXPECT_EQ(cardShown, QLatin1String(c.CardShown));
        EXPECT_EQ(openAfterOk, !c.Stored);
        EXPECT_EQ(shown, c.Stored ? QStringList() : QStringList{st::NoCard});
        // the run stored, or none with a card left behind
        const QString read =
            c.Stored ? QStringLiteral("select person_id || ':' || control_card from vrk_results_class "
                                      "where results_class_id = %1")
                           .arg(id)
                     : QStringLiteral("select count(*) from vrk_results_class where results_class_id = %1 "
                                      "and coalesce(control_card, '') <> ''")
                           .arg(id);
        EXPECT_EQ(RowOnOwnConnection(f.Db.Path(), read),
                  QStringList{c.Stored ? QStringLiteral("1001:012345") : QStringLiteral("0")})
            << "refused and cancelled: no card stored";
    }
}

}  // namespace
