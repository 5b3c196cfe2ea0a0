// The person of a web entry is chosen as a person picked from the list is:
// "Muokkaa" (its button and F9) opens the person editor for them, whether
// the operator attached the entry with Enter or the card read found it, in a
// check-in window just made (nothing of an earlier check-in to lean on).

#include "CheckInWindowFixture.h"

#include "components/framed/FcEdit.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "results/vrkPerson.h"

#include <functional>

namespace {

using namespace realinput;

class WebEntryPersonEdit : public CheckInWindow {
protected:
    void SetUp() override
    {
        CheckInWindow::SetUp();
        f.Exec(QStringLiteral("update vrk_event set web_entries = 'K' where event_id = 100;"));
        Reload();
    }
};

TEST_F(WebEntryPersonEdit, MuokkaaOpensTheEditorForTheEntrysPerson)
{
    // The entry found by Name in the entry search, attached with Enter.
    const auto attach = [](const char* Name) {
        return [Name](TformResultsClassForest& w) {
            ClickMiddle(w.edtSearchWebEntries);
            Type(&w, QString::fromLatin1(Name));
            Key(&w, Qt::Key_Return);
        };
    };
    struct TCase {
        const char* Name;
        const char* Card;  // read at the opening; none: a run without a card
        std::function<void(TformResultsClassForest&)> Attach;
        int64_t Person;
    };
    const TCase cases[] = {
        // Korhonen Anna's entry names her only: her person is to be checked
        {"Enter on an entry whose person is to be checked", nullptr, attach("korh"), 1002},
        // Virtanen Matti's entry carries his Sport ID
        {"Enter on an entry of a sure person", nullptr, attach("virt"), 1001},
        {"a card read whose entry is sure", "54321", {}, 1002},
        {"a card read whose entry is to be checked", "12345", {}, 1001},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        formMain->vc_last_read_chip.clear();
        TformResultsClassForest w(nullptr);
        w.Run().OnRunClosed = [](int64_t) {};
        if (c.Card)
            w.Run().vcChipString = Card(QString::fromLatin1(c.Card));
        ASSERT_TRUE(w.Opening());
        TformPerson person(nullptr);
        formPerson = &person;
        std::vector<int64_t> opened;
        int64_t chosen = 0;
        bool enabled = false;
        ShowModalWith(w, [&] {
            Settle();
            if (c.Attach)
                c.Attach(w);
            Settle();
            if (w.edtClassCourse->ListVisible())
                ClickMiddle(w.edtClassCourse);
            chosen = w.Run().RunPersonId();
            enabled = w.actPersonEdit->Enabled();
            const TModalHook old = SetModalHook([&](TCustomForm* F) {
                if (F == &person)
                    opened.push_back(person.Run().iPersonId);
                return int(mrCancel);
            });
            Key(&w, Qt::Key_F9);
            Settle();
            ClickMiddle(w.btnPersonEdit);
            Settle();
            SetModalHook(old);
            ClickMiddle(w.btnCancel);
        });
        formPerson = nullptr;
        EXPECT_EQ(chosen, c.Person);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(opened, (std::vector<int64_t>{c.Person, c.Person}));
        EXPECT_FALSE(w.Visible());
    }
}

}  // namespace
