// The library's font choice (ShowSelectFontDialog, the rich editor's
// SelectFont) hands back the font the user saw: a font confirmed unchanged
// keeps its name and slant, a family chosen from the list is drawn as that
// family, and a rich-text run is drawn as the face the dialog shows. Driven
// by real keys on the shown dialog.

#include "components/base/rDialogsEx.h"
#include "components/base/rRichEdit.h"
#include "platform/ui/Forms.h"
#include "tests/support/ShownFontDialog.h"

#include <QFontDatabase>
#include <QFontInfo>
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
        {"a family of the system chosen", QStringLiteral("Tahoma"), 0, other, other},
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
        EXPECT_EQ(DrawnFamily(font), c.Chosen.isEmpty() ? seen : c.Chosen) << "drawn as the family chosen";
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
