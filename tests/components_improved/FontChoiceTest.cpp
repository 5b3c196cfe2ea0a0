// The library's font choice (ShowSelectFontDialog, the rich editor's
// SelectFont) hands back the font the user saw: a font confirmed unchanged
// keeps its name and slant, a family chosen from the list is drawn as that
// family, and a rich-text run is drawn as the face the dialog shows. Driven
// by real keys on the shown dialog.

#include "components/base/rDialogsEx.h"
#include "components/base/rRichEdit.h"
#include "platform/ui/Forms.h"
#include "tests/support/RealInput.h"
#include "tests/support/ShownFontDialog.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QApplication>
#include <QListView>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

bool HasSlant(const QString& Family, bool Italic)
{
    for (const QString& style : QFontDatabase::styles(Family))
        if (QFontDatabase::italic(Family, style) == Italic)
            return true;
    return false;
}

// An installed family the program's own substitutes do not cover, with an
// upright face (Slanted false) or with none slanted (Slanted true).
QString OtherFamily(bool WithoutSlant)
{
    for (const QString& family : QFontDatabase::families()) {
        if (family.startsWith(QLatin1String("Liberation")) || family.startsWith(QLatin1String("DejaVu")) ||
            QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isScalable(family))
            continue;
        if (HasSlant(family, false) && HasSlant(family, true) != WithoutSlant)
            return family;
    }
    return {};
}

// The dialog's family list.
QListView* FamilyList(QWidget* Dialog, const QString& Shown)
{
    for (QListView* v : Dialog->findChildren<QListView*>())
        if (v->currentIndex().data().toString() == Shown)
            return v;
    return nullptr;
}

QString DrawnFamily(const TFont& Font)
{
    return QFontInfo(Font.ToQFont()).family();
}

// A family the toolkit lists with its foundry ("Nimbus Sans [urw]"): the
// system has it from more than one.
QString FoundryTaggedFamily()
{
    for (const QString& family : QFontDatabase::families())
        if (FamilyWithoutFoundry(family) != family && QFontDatabase::isScalable(family) && HasSlant(family, false))
            return family;
    return {};
}

// The text of the control drawn into a canvas, as the grid's cells and
// printing draw it.
QImage DrawnText(TrRichEdit* Edit)
{
    TBitmap target(200, 40);
    Edit->DrawToCanvas(Rect(0, 0, 200, 40), 0, 0, target.Canvas(), false);
    QImage drawn(200, 40, QImage::Format_RGB32);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            drawn.setPixel(x, y, target.Pixel(x, y));
    return drawn;
}

}  // namespace

TEST(FontChoice, ConfirmedFontIsTheFontSeen)
{
    struct Case {
        const char* What;
        QString Name;
        TFontStyles Style;
        QString Chosen;  // a family picked in the list by typing its name; empty: confirmed as shown
        QString Expected;
    };
    const QString other = OtherFamily(false);
    const QString unslanted = OtherFamily(true);
    ASSERT_FALSE(other.isEmpty()) << "a family of the system besides the program's substitutes";
    const Case cases[] = {
        {"a Windows name confirmed unchanged", QStringLiteral("Tahoma"), 0, {}, QStringLiteral("Tahoma")},
        {"an italic Windows name confirmed unchanged", QStringLiteral("Arial"), fsItalic, {}, QStringLiteral("Arial")},
        {"an italic DejaVu font confirmed unchanged", QStringLiteral("DejaVu Sans"), fsItalic, {}, QStringLiteral("DejaVu Sans")},
        {"a family of the system chosen", QStringLiteral("Tahoma"), 0, other, FamilyWithoutFoundry(other)},
        {"a family without slanted faces, italic, confirmed unchanged", unslanted, fsItalic, {}, unslanted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Name.isEmpty())
            continue;  // the system has no such family
        TFont font;
        font.SetName(c.Name);
        font.SetStyle(c.Style);
        font.SetSize(8);
        const QString seen = DrawnFamily(font);
        QString shownFamily;
        TFontStyles confirmedStyle = 0;
        shownfont::AnswerNext([&](QFontDialog* d) {
            shownFamily = d->currentFont().family();
            if (!c.Chosen.isEmpty()) {
                QListView* families = FamilyList(d, shownFamily);
                ASSERT_NE(families, nullptr);
                families->setFocus();
                QTest::keyClicks(families, c.Chosen);
                ASSERT_EQ(families->currentIndex().data().toString(), c.Chosen);
            }
            // the face the dialog marks in the family (a family chosen: the first it lists)
            confirmedStyle = (d->currentFont().bold() ? fsBold : 0) | (d->currentFont().italic() ? fsItalic : 0);
            QTest::keyClick(shownfont::FieldShowing(d, QStringLiteral("8")), Qt::Key_Return);
        });
        ASSERT_TRUE(ShowSelectFontDialog(&font));
        EXPECT_EQ(shownFamily, seen) << "the dialog shows the face the font is drawn in";
        EXPECT_EQ(font.Name(), c.Expected);
        EXPECT_EQ(FamilyWithoutFoundry(DrawnFamily(font)), FamilyWithoutFoundry(c.Chosen.isEmpty() ? seen : c.Chosen))
            << "drawn as the family chosen";
        EXPECT_EQ(font.Style(), c.Chosen.isEmpty() ? c.Style : confirmedStyle);
        EXPECT_EQ(font.Size(), 8);
    }
}

TEST(FontChoice, RichTextRunIsDrawnAsTheDialogShowsAndKeepsItsName)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* edit = new TrRichEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(0, 0, 300, 200);
    auto* text = qobject_cast<QTextEdit*>(edit->Widget());
    ASSERT_NE(text, nullptr);
    edit->SetRtfText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs20 Laina-emit}"));
    edit->SetSelStart(0);
    edit->SetSelLength(4);
    const auto drawn = [&] { return QFontInfo(text->textCursor().charFormat().font()).family(); };
    TFont tahoma;
    tahoma.SetName(QStringLiteral("Tahoma"));
    EXPECT_EQ(drawn(), DrawnFamily(tahoma)) << "the run is drawn as every control draws Tahoma";

    QString shownFamily;
    shownfont::AnswerNext([&](QFontDialog* d) {
        shownFamily = d->currentFont().family();
        QTest::keyClick(shownfont::FieldShowing(d, QStringLiteral("10")), Qt::Key_Return);
    });
    ASSERT_TRUE(edit->SelectFont());
    EXPECT_EQ(shownFamily, drawn()) << "the dialog shows the face on the screen";
    EXPECT_EQ(drawn(), DrawnFamily(tahoma)) << "confirmed unchanged, the face stays";
    const QString rtf = edit->GetRtfText();
    EXPECT_TRUE(rtf.contains(QLatin1String("Tahoma"))) << qPrintable(rtf);
    EXPECT_FALSE(rtf.contains(QLatin1String("Liberation"))) << qPrintable(rtf);
}

// A family the system has from several foundries goes by its plain name:
// chosen in the dialog (where the toolkit tags it with the foundry) and
// confirmed unchanged, drawn as that family.
TEST(FontChoice, FamilyFromSeveralFoundriesGoesByItsPlainName)
{
    const QString tagged = FoundryTaggedFamily();
    if (tagged.isEmpty())
        GTEST_SKIP() << "the system has no family from more than one foundry";
    const QString plain = FamilyWithoutFoundry(tagged);
    const QString face = QFontInfo(QFont(tagged)).family();
    const struct {
        const char* What;
        QString Name;
        QString Chosen;  // typed into the family list; empty: confirmed as shown
    } cases[] = {
        {"chosen in the list", QStringLiteral("Tahoma"), tagged},
        {"named plainly, confirmed unchanged", plain, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TFont font;
        font.SetName(c.Name);
        font.SetSize(8);
        shownfont::AnswerNext([&](QFontDialog* d) {
            if (!c.Chosen.isEmpty()) {
                QListView* families = FamilyList(d, d->currentFont().family());
                ASSERT_NE(families, nullptr);
                families->setFocus();
                QTest::keyClicks(families, c.Chosen);
                ASSERT_EQ(families->currentIndex().data().toString(), c.Chosen);
            }
            QTest::keyClick(shownfont::FieldShowing(d, QStringLiteral("8")), Qt::Key_Return);
        });
        ASSERT_TRUE(ShowSelectFontDialog(&font));
        EXPECT_EQ(font.Name(), plain);
        EXPECT_EQ(DrawnFamily(font), face) << "drawn as the family chosen";
    }
}

// Rich text in a font outside the program's own Windows faces is drawn in
// the face the system matches to its name, as other programs show it: a
// "Symbol" run (Greek letters by their Latin keys) in the symbol face, in the
// editor and drawn into a canvas (the grid's cells, printing).
TEST(FontChoice, RichTextInAnotherFontIsDrawnInTheSystemsMatch)
{
    const QString systems = QFontInfo(QFont(QStringLiteral("Symbol"))).family();
    if (systems.startsWith(QLatin1String("Liberation Sans")))
        GTEST_SKIP() << "the system matches Symbol to Liberation Sans itself";
    auto form = std::make_unique<TForm>(nullptr);
    auto* edit = new TrRichEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(0, 0, 300, 200);
    auto* text = qobject_cast<QTextEdit*>(edit->Widget());
    ASSERT_NE(text, nullptr);
    const QString table = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fnil\\fcharset2 %1;}}\\f1\\fs20 abgp}");
    edit->SetRtfText(table.arg(QStringLiteral("Liberation Sans")));
    const QImage latin = DrawnText(edit);
    edit->SetRtfText(table.arg(QStringLiteral("Symbol")));
    edit->SetSelStart(0);
    edit->SetSelLength(4);
    EXPECT_EQ(QFontInfo(text->textCursor().charFormat().font()).family(), systems);
    EXPECT_NE(DrawnText(edit), latin) << "drawn in a face of its own, not as Latin letters";
    EXPECT_EQ(edit->SelFontName(), QStringLiteral("Symbol"));
    EXPECT_TRUE(edit->GetRtfText().contains(QLatin1String("Symbol")));
}

// Text typed in the control's own font ("Tahoma", drawn in its stand-in)
// goes by the font's name: in the RTF written, in SelFontName, and through
// the font dialog (Ctrl+Shift+F) confirmed unchanged.
TEST(FontChoice, RichTextInTheControlsFontKeepsTheFontsName)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 220);
    auto* edit = new TrRichEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(0, 0, 300, 200);
    edit->Font()->SetName(QStringLiteral("Tahoma"));
    form->Show();
    edit->SetFocus();
    QApplication::processEvents();
    realinput::Type(edit, QStringLiteral("Laina"));
    ASSERT_EQ(edit->Text(), QStringLiteral("Laina"));
    const int own = edit->Font()->Size();
    ASSERT_EQ(own, 8);
    const auto keepsTheName = [&](const char* When) {
        SCOPED_TRACE(When);
        const QString rtf = edit->GetRtfText();
        EXPECT_TRUE(rtf.contains(QLatin1String("Tahoma"))) << qPrintable(rtf);
        EXPECT_FALSE(rtf.contains(QLatin1String("Liberation"))) << qPrintable(rtf);
        EXPECT_EQ(edit->SelFontName(), QStringLiteral("Tahoma"));
        // and its size: the control's 8 points, written as 16 half-points
        EXPECT_EQ(edit->SelFontSize(), own);
        EXPECT_TRUE(rtf.contains(QLatin1String("\\fs16\\"))) << qPrintable(rtf);
    };
    keepsTheName("typed");

    realinput::Key(edit, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(edit->SelLength(), 5);
    bool shown = false;
    double shownSize = 0;
    shownfont::AnswerNext(
        [&](QFontDialog* d) {
            shownSize = d->currentFont().pointSizeF();
            QTest::keyClick(d, Qt::Key_Return);
        },
        &shown);
    // the key goes straight to the focused editor, so the dialog it opens is
    // up before the answer looks for it
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownSize, own) << "the dialog opens at the selection's size";
    keepsTheName("confirmed unchanged in the font dialog");
}

// Another family picked in the list keeps the style marked so far: "DejaVu
// Serif", which has no "Regular" and lists "Condensed Italic" first, is
// marked "Book" for an upright regular font, and the font chosen is what
// the dialog marked and its sample showed.
TEST(FontChoice, AFamilyPickedKeepsTheMarkedStyle)
{
    const QString serif = QStringLiteral("DejaVu Serif");
    if (!QFontDatabase::families().contains(serif))
        GTEST_SKIP() << "DejaVu Serif is not installed";
    const struct {
        const char* Name;
        TFontStyles Style;
        QString Marked;
    } cases[] = {
        {"Tahoma", 0, QStringLiteral("Book")},
        {"Arial", fsItalic, QStringLiteral("Italic")},
        {"Tahoma", fsBold, QStringLiteral("Bold")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Marked.toStdString());
        TFont font;
        font.SetName(QLatin1String(c.Name));
        font.SetStyle(c.Style);
        font.SetSize(8);
        QString markedStyle;
        bool sampleItalic = false, sampleBold = false;
        shownfont::AnswerNext([&](QFontDialog* d) {
            QListView* families = FamilyList(d, d->currentFont().family());
            ASSERT_NE(families, nullptr);
            const QModelIndexList found = families->model()->match(families->model()->index(0, 0), Qt::DisplayRole, serif, 1,
                                                                   Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            families->scrollTo(found[0]);
            QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualRect(found[0]).center());
            ASSERT_EQ(families->currentIndex().data().toString(), serif);
            markedStyle = d->currentFont().styleName();
            sampleItalic = d->currentFont().italic();
            sampleBold = d->currentFont().bold();
            QTest::keyClick(shownfont::FieldShowing(d, QStringLiteral("8")), Qt::Key_Return);
        });
        ASSERT_TRUE(ShowSelectFontDialog(&font));
        EXPECT_EQ(markedStyle, c.Marked);
        EXPECT_EQ(sampleItalic, bool(c.Style & fsItalic)) << "the sample";
        EXPECT_EQ(sampleBold, bool(c.Style & fsBold)) << "the sample";
        EXPECT_EQ(font.Name(), serif);
        EXPECT_EQ(font.Style(), c.Style) << "the font chosen is the one marked";
    }
}
