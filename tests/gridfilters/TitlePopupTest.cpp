// The title popup: a right click on a title lists the column's summaries
// (distinct values only when asked for), a click copies a line's values, and
// a right click elsewhere leaves the grid's own menu.

#include "components/grid/TrDBGridTitlePopup.h"
#include "components/grid/rDBGrid.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Menus.h"
#include "tests/rdbgrid/RDBGridFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace {

class TitlePopup : public RDBGridTest {
protected:
    void TearDown() override
    {
        TPopupMenu::PopupHook = nullptr;
        RDBGridTest::TearDown();
    }
    // The captions of the menu a right click at the point pops up (empty: none).
    QStringList RightClick(TPoint P)
    {
        QStringList captions;
        TPopupMenu::PopupHook = [&](TPopupMenu* M) {
            for (int i = 0; i < M->Items()->Count(); ++i)
                captions << M->Items()->Items(i)->Caption();
        };
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(P.X, P.Y), grid->Widget()->mapToGlobal(QPoint(P.X, P.Y)));
        QApplication::sendEvent(grid->Widget(), &e);
        return captions;
    }
    // A real right click through the window on the title of data column
    // Col; OnMenu is shown the open popup menu every 20 ms until none is open.
    void RightClickTitle(int Col, const std::function<void(QMenu*)>& OnMenu)
    {
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&OnMenu] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                OnMenu(menu);
        });
        poll.start();
        const TRect title = grid->CellRect(grid->DataToRawColumn(Col), 0);
        const QPoint at = grid->Widget()->mapTo(form->Widget(), QPoint(title.Left + 5, title.Top + 3));
        QTest::mouseClick(form->Widget()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        poll.stop();
    }
};

}  // namespace

TEST_F(TitlePopup, TitleLinesShowTheColumnSummariesAndCopyThem)
{
    const TRect title = grid->CellRect(grid->DataToRawColumn(5), 0);
    const QStringList items = RightClick({title.Left + 5, title.Top + 3});
    // SECS = 3000 - 7 i for i = 1..24: sum 72000 - 7 * 300 = 69900.
    ASSERT_GE(items.size(), 10);
    EXPECT_EQ(items[0], QStringLiteral("SECS:"));
    EXPECT_EQ(items[2], QStringLiteral("Sum = 69900"));
    EXPECT_EQ(items[3], QStringLiteral("Min = 2832"));
    EXPECT_EQ(items[4], QStringLiteral("Max = 2993"));
    EXPECT_FALSE(items.join(QLatin1Char('|')).contains(QStringLiteral("Distinct")));
    TrDBGridTitlePopup* p = TrDBGridTitlePopup::Of(grid);
    p->TitlePopupClick(p->Menu()->Items()->Items(2));
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("69900"));
    p->TitlePopupClick(p->Menu()->Items()->Items(0));
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("SECS"));
}

TEST_F(TitlePopup, DistinctValuesOnlyWhenAskedAndNoMenuOverData)
{
    grid->OptionsEx2().FixedCell.TitlePopupDistinctValues = true;
    const TRect title = grid->CellRect(grid->DataToRawColumn(2), 0);
    RightClick({title.Left + 5, title.Top + 3});
    TMenuItem* root = TrDBGridTitlePopup::Of(grid)->Menu()->Items();
    TMenuItem* dv = root->Items(root->Count() - 1);
    EXPECT_TRUE(dv->Caption().startsWith(QStringLiteral("Distinct values = 4")));
    ASSERT_EQ(dv->Count(), 4);
    EXPECT_TRUE(dv->Items(0)->Caption().endsWith(QStringLiteral("(6)")));
    const TRect cell = grid->CellRect(grid->DataToRawColumn(2), 2);
    EXPECT_TRUE(RightClick({cell.Left + 5, cell.Top + 3}).isEmpty());
}

// The lines are values to read and copy: the menu a real right click opens
// shows them as written, with no letter of theirs taken for a hot key, in
// the sub-menu of distinct values too.
TEST_F(TitlePopup, TheOpenMenuShowsTheLinesWithoutHotKeys)
{
    grid->OptionsEx2().FixedCell.TitlePopupDistinctValues = true;
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    QStringList shown, distinct;
    RightClickTitle(5, [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            shown << a->text();
            if (a->menu())
                for (QAction* sub : a->menu()->actions())
                    distinct << sub->text();
        }
        menu->close();
    });
    ASSERT_GE(shown.size(), 11) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("SECS:"));
    EXPECT_EQ(shown[2], QStringLiteral("Sum = 69900"));
    EXPECT_EQ(shown[3], QStringLiteral("Min = 2832"));
    EXPECT_EQ(shown[7], QStringLiteral("Count of values = 24"));
    EXPECT_FALSE(shown.join(QString()).contains(QLatin1Char('&'))) << shown.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(distinct.isEmpty());
    EXPECT_FALSE(distinct.join(QString()).contains(QLatin1Char('&'))) << distinct.join(QLatin1Char('|')).toStdString();
}

namespace {

// What a Qt menu shows for an action's text: "&&" shows one ampersand, a
// single "&" is no character but marks the next one as the hot key.
QString ShownText(const QString& Text)
{
    QString shown;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i) == QLatin1Char('&') && ++i == Text.size())
            break;
        shown += Text.at(i);
    }
    return shown;
}

}  // namespace

// The title the user typed, the values the column holds and the sums the
// window gives show in the menu as written, "&" and "%1" included, while a
// mark written into the popup's own line stays its hot key. Choosing a value
// by a real click still copies the value itself.
TEST_F(TitlePopup, ValuesAndTitlesWithAnAmpersandShowAsWritten)
{
    const struct { const char* club; const char* value; } renamed[] = {
        {"OK Espoo", "R&D"}, {"Kiito-Tampere", "A&&B"}, {"Suunta-Äänekoski", "Sata%1"}};
    for (data->First(); !data->Eof(); data->Next())
        for (const auto& r : renamed)
            if (data->FieldByName(QStringLiteral("CLUB"))->AsString() == QString::fromUtf8(r.club)) {
                data->Edit();
                data->FieldByName(QStringLiteral("CLUB"))->SetAsString(QString::fromUtf8(r.value));
                data->Post();
            }
    data->First();
    grid->Columns()->Items(2)->Title()->SetCaption(QStringLiteral("Seura & maa"));
    grid->TitlePopupItems.Clear();
    for (const char* line : {"&Smallest = %min", "Count of values = %CountVal", "Distinct values = %DistinctValues"})
        grid->TitlePopupItems.Add(QString::fromLatin1(line));
    // The window names the first value as the text column's smallest.
    grid->OnGetSummaryResult = [](TComponent*, TField*, const TSummaryResults& R, const QString& Tag, bool, QString& Text) {
        if (Tag == QLatin1String("%MIN") && !R.DistinctValues.empty())
            Text = R.DistinctValues.front().Value;
    };
    grid->OptionsEx2().FixedCell.TitlePopupDistinctValues = true;
    Clipboard()->SetAsText(QString());
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));

    QStringList lines, keys, values;
    QMenu* top = nullptr;
    bool chosen = false;
    int waits = 0;
    RightClickTitle(2, [&](QMenu* menu) {
        if (!top) {  // the title popup: read it, then open the values by a click
            top = menu;
            QAction* sub = nullptr;
            for (QAction* a : menu->actions()) {
                lines << ShownText(a->text());
                keys << QKeySequence::mnemonic(a->text()).toString();
                if (a->menu())
                    sub = a;
            }
            if (sub)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(sub).center());
            else
                menu->close();
            return;
        }
        if (menu == top && ++waits < 100)
            return;  // the sub-menu opens after the style's delay
        if (menu == top || chosen || !values.isEmpty()) {
            menu->close();  // nothing more to choose (a failed run)
            return;
        }
        QAction* value = nullptr;
        for (QAction* a : menu->actions()) {
            values << ShownText(a->text());
            if (values.back() == QLatin1String("R&D (6)"))
                value = a;
        }
        if (!value) {
            menu->close();
            return;
        }
        chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(value).center());
    });

    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Seura & maa:"));
    EXPECT_EQ(keys[0], QString()) << "a typed title gives no hot key";
    EXPECT_EQ(lines[2], QStringLiteral("Smallest = A&&B"));
    EXPECT_EQ(keys[2], QStringLiteral("Alt+S")) << "the line's own mark stays its hot key";
    EXPECT_EQ(lines[3], QStringLiteral("Count of values = 24"));
    EXPECT_EQ(lines[4], QStringLiteral("Distinct values = 4"));
    EXPECT_EQ(values, (QStringList{QStringLiteral("A&&B (6)"), QStringLiteral("R&D (6)"), QStringLiteral("Rasti-Helsinki (6)"),
                                   QStringLiteral("Sata%1 (6)")}))
        << values.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("R&D")) << "choosing a value copies the value";
}
