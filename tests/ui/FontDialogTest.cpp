// The font dialog hands back the size the user sees and chooses: a font
// confirmed unchanged keeps its size, weight and slant, a typed size comes
// back as that size, and a cancelled dialog leaves the font alone. Driven by
// real keys on the toolkit's own dialog.

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Graphics.h"
#include "tests/support/ShownFontDialog.h"

#include <QTest>

namespace {

using shownfont::FieldShowing;

// Opens the dialog on Font and lets Answer work the shown dialog with keys.
bool RunDialog(TFont& Font, const std::function<void(QFontDialog*)>& Answer)
{
    TFontDialog dlg(nullptr);
    dlg.Font.Assign(Font);
    bool answered = false;
    shownfont::AnswerNext(Answer, &answered);
    const bool ok = dlg.Execute();
    EXPECT_TRUE(answered);
    Font.Assign(dlg.Font);
    return ok;
}

}  // namespace

TEST(FontDialog, GivesBackTheSizeTheUserSees)
{
    struct Case {
        const char* What;
        const char* Name;
        TFontStyles Style;
        int PixelsPerInch;
        QString Typed;  // empty: confirmed as shown
        int Size;
    };
    const Case cases[] = {
        {"confirmed unchanged", "DejaVu Sans", 0, 0, {}, 12},
        {"confirmed unchanged, a printer's resolution", "DejaVu Sans", 0, 300, {}, 12},
        {"a bold font confirmed", "DejaVu Sans", fsBold, 0, {}, 12},
        {"an italic font confirmed", "Liberation Sans", fsItalic, 0, {}, 12},
        {"a bold italic font confirmed", "DejaVu Serif", fsBold | fsItalic, 0, {}, 12},
        {"a size typed", "DejaVu Sans", 0, 0, QStringLiteral("14"), 14},
        {"a size typed, a printer's resolution", "DejaVu Sans", 0, 300, QStringLiteral("9"), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TFont font;
        font.PixelsPerInch = c.PixelsPerInch;
        font.SetName(QString::fromLatin1(c.Name));
        font.SetStyle(c.Style);
        font.SetSize(12);
        const bool ok = RunDialog(font, [&](QFontDialog* d) {
            QLineEdit* size = FieldShowing(d, QStringLiteral("12"));
            ASSERT_NE(size, nullptr) << "the dialog shows the font's size in points";
            if (!c.Typed.isEmpty()) {
                size->setFocus();
                QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(size, c.Typed);
            }
            QTest::keyClick(size, Qt::Key_Return);
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(font.Size(), c.Size);
        EXPECT_LT(font.Height(), 0) << "the height stays the character height";
        EXPECT_EQ(font.Style(), c.Style) << "the font keeps its weight and slant";
    }
}

TEST(FontDialog, EscapeLeavesTheFontAlone)
{
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans"));
    font.SetSize(10);
    font.SetColor(clNavy);
    const int height = font.Height();
    EXPECT_FALSE(RunDialog(font, [](QFontDialog* d) {
        QComboBox* color = shownfont::ColorChoice(d);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->currentText(), QStringLiteral("Navy")) << "the list shows the font's colour";
        color->setFocus();
        QTest::keyClicks(color, QStringLiteral("Red"));
        EXPECT_EQ(color->currentText(), QStringLiteral("Red"));
        QTest::keyClick(d, Qt::Key_Escape);
    }));
    EXPECT_EQ(font.Height(), height);
    EXPECT_EQ(font.Color(), TColor(clNavy));
}
