/*
 * Implements TRichEdit on a QTextDocument that the control owns from construction, so text,
 * selection and formats can be read and changed before any window exists. Every selection-based
 * call reads through CURSOR(): the widget's cursor when FWidget exists, otherwise the stored
 * FDoc->Cursor; StoreCursor writes a changed cursor back to both so they stay in step. The
 * document's contentsChanged signal drives link marking, Modified and OnChange, except while
 * FSettingText is set or a composition is shown. RTF goes through WriteRtf and ReadRtf, and the
 * editor widget subclass adds its own clipboard payload, paragraph marks and link clicks. Drawing
 * into a canvas lays out a clone of the document, so the editor's own layout is untouched.
 */
#include "platform/ui/RichEdit.h"

#include "platform/ui/CompositionSelection.h"
#include "platform/ui/ParagraphMarks.h"
#include "platform/ui/RichClipboard.h"
#include "platform/ui/RtfDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QUrl>
#include <cmath>
#include <memory>
#include <vector>

// Holds the document and a cursor into it; the cursor stands for the selection while no widget
// exists and is handed to the widget in CreateWidget.
class TRichEdit::TRichDocument {
public:
    QTextDocument Doc;
    // Must stay declared after Doc: members are built in declaration order, and this cursor is
    // bound to Doc.
    QTextCursor Cursor{&Doc};
};

namespace {

// What the editor copies: besides the formats other programs read
// (RichClipboard.h), the copied piece itself, so a paste into an editor of
// this program keeps every paragraph format (the exchanged HTML knows only
// the window system's own list marks).
class TRichMimeData : public QMimeData {
public:
    // Filled from the same selection as the exchanged formats; insertFromMimeData inserts it
    // directly when the source is of this type.
    QTextDocumentFragment Fragment;
};

// Opens links on a left-button release when the editor detects them.
class TRichTextEdit : public QTextEdit {
public:
    explicit TRichTextEdit(TRichEdit* Owner) : FOwner(Owner) {}

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        auto* m = new TRichMimeData;
        SetRichClipboardFormats(*m, textCursor());
        m->Fragment = textCursor().selection();
        return m;
    }

    // A source of this program's own type inserts its fragment with every format; anything else
    // takes the default paste, after which AdoptLists turns lists carrying the toolkit's marks
    // into this editor's own numbered kind.
    void insertFromMimeData(const QMimeData* Source) override
    {
        if (const auto* own = dynamic_cast<const TRichMimeData*>(Source)) {
            QTextCursor c = textCursor();
            c.insertFragment(own->Fragment);
            // c is a copy that moved past the inserted fragment; setting it back puts the caret
            // after the pasted text.
            setTextCursor(c);
            ensureCursorVisible();
            return;
        }
        QTextEdit::insertFromMimeData(Source);
        AdoptLists(*document());
    }

    // Marks are drawn after the base paint, in document coordinates: the painter is shifted back
    // by the scroll offsets and the event rectangle forward by them, so with a vertical scroll of
    // 120 a viewport rectangle at y 0 covers document y 120.
    void paintEvent(QPaintEvent* E) override
    {
        QTextEdit::paintEvent(E);
        QPainter p(viewport());
        const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
        p.translate(-scrolled);
        DrawParagraphMarks(&p, *document(), QRectF(E->rect()).translated(scrolled), palette().color(QPalette::Text));
    }

    // The base handling runs first so a selection ends normally; only a left-button release with
    // detection on and over an anchor opens anything, and OnLinkClick, when set, replaces opening
    // the address.
    void mouseReleaseEvent(QMouseEvent* E) override
    {
        QTextEdit::mouseReleaseEvent(E);
        if (E->button() != Qt::LeftButton || !FOwner->AutoURLDetect())
            return;
        const QString href = anchorAt(E->position().toPoint());
        if (href.isEmpty())
            return;
        if (FOwner->OnLinkClick)
            FOwner->OnLinkClick(FOwner, href);
        else
            QDesktopServices::openUrl(QUrl::fromUserInput(href));
    }

private:
    TRichEdit* FOwner;
};

}  // namespace

// Loads made by code set FSettingText, so the signal neither marks Modified nor fires OnChange for
// them; SetText and SetRtfText fire OnChange themselves, once.
TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner), FDoc(new TRichDocument)
{
    FWidth = 185;
    FHeight = 89;
    FColor = clWindow;
    FTabStop = true;
    QFont f = FFont.ToQFont();
    FDoc->Doc.setDefaultFont(f);
    // List paragraphs get indent level 1 (ParagraphListFormat), so their list indent is
    // RtfNumberIndentPixels wide.
    FDoc->Doc.setIndentWidth(RtfNumberIndentPixels);
    QObject::connect(&FDoc->Doc, &QTextDocument::contentsChanged, [this] {
        if (FSettingText || ShowingComposition())
            return;
        MarkLinks();
        Modified = true;
        if (OnChange)
            OnChange(this);
    });
}

TRichEdit::~TRichEdit()
{
    // The widget is pointed away from the document before the document is deleted, so it keeps no
    // pointer to a destroyed document.
    if (auto* e = static_cast<QTextEdit*>(FWidget))
        e->setDocument(nullptr);
    delete FDoc;
}

QWidget* TRichEdit::CreateWidget()
{
    auto* e = new TRichTextEdit(this);
    // The widget shares FDoc->Doc and takes the stored cursor, so text and a selection set before
    // the window existed carry over; read-only and wrap settings stored earlier are applied here
    // too.
    e->setDocument(&FDoc->Doc);
    e->setTextCursor(FDoc->Cursor);
    e->setReadOnly(FReadOnly);
    e->setLineWrapMode(FWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    e->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(e, &QTextEdit::selectionChanged, [this] {
        if (OnSelectionChange)
            OnSelectionChange(this);
    });
    return e;
}

// Text in the control's own font is laid out, read and drawn in the document's
// default font, with or without a window (a window's font change sets it again).
void TRichEdit::FontChanged()
{
    FDoc->Doc.setDefaultFont(FFont.ToQFont());
    TWinControl::FontChanged();
}

namespace {

QTextCursor CursorOf(QWidget* Widget, const QTextCursor& Own)
{
    // Returns a copy; a change made to it takes effect only once passed to StoreCursor.
    return Widget ? static_cast<QTextEdit*>(Widget)->textCursor() : Own;
}

}  // namespace

// Reads FWidget and FDoc, so it can only be used inside members.
#define CURSOR() CursorOf(FWidget, FDoc->Cursor)

static void StoreCursor(QWidget* Widget, QTextCursor& Own, const QTextCursor& C)
{
    Own = C;
    if (Widget)
        static_cast<QTextEdit*>(Widget)->setTextCursor(C);
}

// ---- content ------------------------------------------------------------------------------------

QString TRichEdit::Text() const
{
    QString t = FDoc->Doc.toPlainText();
    // Line separators (from RTF \line or table cells) become '\n' as paragraph breaks already do,
    // so Lines splits at both.
    t.replace(QChar(0x2028), QLatin1Char('\n'));
    return t;
}

void TRichEdit::SetText(const QString& Value)
{
    QString v = Value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Keeps the signal handler out of the load; links are marked explicitly afterwards, the caret
    // goes to position 0, and OnChange fires once.
    FSettingText = true;
    FDoc->Doc.setPlainText(v);
    FSettingText = false;
    MarkLinks();
    StoreCursor(FWidget, FDoc->Cursor, QTextCursor(&FDoc->Doc));
    if (OnChange)
        OnChange(this);
}

QStringList TRichEdit::Lines() const
{
    // QString::split keeps empty parts: an empty text gives one empty line and a trailing '\n'
    // gives a trailing empty line.
    return Text().split(QLatin1Char('\n'));
}

int TRichEdit::OwnFontPoints() const
{
    // the document's default font is sized in pixels, so its point size is unknown
    // to the toolkit; text in it has the control's font size as the font gives it
    const int size = FFont.Size();
    // Example: a 16-pixel font at 96 pixels per inch gives MulDiv(16, 72, 96) = 12 points.
    return size > 0 ? size : MulDiv(FFont.ToQFont().pixelSize(), 72, ScreenPixelsPerInch());
}

QString TRichEdit::RtfText() const
{
    // Runs without a font name or size of their own are written in the control's font name and
    // size.
    return WriteRtf(FDoc->Doc, FFont.Name(), OwnFontPoints());
}

void TRichEdit::SetRtfText(const QString& Value)
{
    FSettingText = true;
    // ReadRtf returns false when the text does not start with "{\rtf"; that text is then loaded as
    // plain text by SetText, which marks links and fires OnChange itself.
    const bool rtf = ReadRtf(Value, FDoc->Doc, OwnFontPoints());
    FSettingText = false;
    if (!rtf) {
        SetText(Value);
        return;
    }
    MarkLinks();
    StoreCursor(FWidget, FDoc->Cursor, QTextCursor(&FDoc->Doc));
    if (OnChange)
        OnChange(this);
}

void TRichEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (auto* e = static_cast<QTextEdit*>(FWidget))
        e->setReadOnly(Value);
}

void TRichEdit::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    if (auto* e = static_cast<QTextEdit*>(FWidget))
        e->setLineWrapMode(Value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TRichEdit::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    if (auto* e = static_cast<QTextEdit*>(FWidget)) {
        e->setHorizontalScrollBarPolicy(Value == ssHorizontal || Value == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        e->setVerticalScrollBarPolicy(Value == ssVertical || Value == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

void TRichEdit::SetAutoURLDetect(bool Value)
{
    FAutoURLDetect = Value;
    // Run at once: turning detection on marks the text's addresses, turning it off strips the
    // links detection made.
    MarkLinks();
}

void TRichEdit::MarkLinks()
{
    static const QRegularExpression url(QStringLiteral(R"((https?://|www\.)[^\s<>"]+)"));
    // Links a loaded text brings with it stay while detection was never on.
    if (!FAutoURLDetect && !FLinksMarked)
        return;
    // After detection is turned off, one run strips the links and clears this flag, so later runs
    // return early.
    FLinksMarked = FAutoURLDetect;
    // Keeps the format changes below out of the contentsChanged handler, which calls MarkLinks
    // itself; restoring the old value rather than clearing it keeps a caller's own FSettingText in
    // force.
    const bool wasSetting = FSettingText;
    FSettingText = true;
    // Text typed after a link takes the link's format: every link loses it
    // first, and only what still reads as an address gets it back.
    std::vector<std::pair<int, int>> links;
    // Positions are collected before any format changes, since changing formats merges and splits
    // the fragments being walked.
    for (QTextBlock b = FDoc->Doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                links.emplace_back(it.fragment().position(), it.fragment().length());
    for (const auto& [from, length] : links) {
        QTextCursor c(&FDoc->Doc);
        c.setPosition(from);
        c.setPosition(from + length, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();
        f.setAnchor(false);
        f.setAnchorHref(QString());
        f.setFontUnderline(false);
        f.clearForeground();
        c.setCharFormat(f);
    }
    if (FAutoURLDetect)
        for (QTextCursor hit = FDoc->Doc.find(url); !hit.isNull(); hit = FDoc->Doc.find(url, hit)) {
            QTextCharFormat f;
            f.setAnchor(true);
            f.setAnchorHref(hit.selectedText());
            f.setFontUnderline(true);
            f.setForeground(QColor(0, 102, 204));
            hit.mergeCharFormat(f);
        }
    FSettingText = wasSetting;
}

// ---- selection ------------------------------------------------------------------------------------

int TRichEdit::SelStart() const
{
    return CURSOR().selectionStart();
}

void TRichEdit::SetSelStart(int Value)
{
    QTextCursor c = CURSOR();
    // Example: 500 in a 10-character text places the caret at 10.
    c.setPosition(std::clamp(Value, 0, TextLength()));
    StoreCursor(FWidget, FDoc->Cursor, c);
}

int TRichEdit::SelLength() const
{
    const QTextCursor c = CURSOR();
    return c.selectionEnd() - c.selectionStart();
}

void TRichEdit::SetSelLength(int Value)
{
    QTextCursor c = CURSOR();
    // The selection is anchored at its start and the old end dropped; with start 5 and Value -3
    // the selection becomes 2 to 5 and SelStart then reads 2.
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(std::clamp(start + Value, 0, TextLength()), QTextCursor::KeepAnchor);
    StoreCursor(FWidget, FDoc->Cursor, c);
}

QString TRichEdit::SelText() const
{
    QString t = CURSOR().selectedText();
    // selectedText writes paragraph breaks as U+2029 and line separators as U+2028; both come back
    // as '\n'.
    t.replace(QChar(0x2029), QLatin1Char('\n'));
    t.replace(QChar(0x2028), QLatin1Char('\n'));
    return t;
}

void TRichEdit::SetSelText(const QString& Value)
{
    QTextCursor c = CURSOR();
    QString v = Value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    c.insertText(v);
    StoreCursor(FWidget, FDoc->Cursor, c);
}

void TRichEdit::SelectAll()
{
    QTextCursor c(&FDoc->Doc);
    c.select(QTextCursor::Document);
    StoreCursor(FWidget, FDoc->Cursor, c);
}

int TRichEdit::TextLength() const
{
    // characterCount includes the document's final paragraph separator, so an empty document gives
    // 0.
    return FDoc->Doc.characterCount() - 1;
}

// ---- character format ----------------------------------------------------------------------------------

namespace {

// The format that the selection shows: at the caret, or of its first character.
QTextCharFormat SelectionFormat(QTextCursor C)
{
    if (C.hasSelection()) {
        const int start = C.selectionStart();
        // charFormat reports the character before the cursor position, so selecting just the first
        // character makes it report that character rather than the one before the selection.
        C.setPosition(start);
        C.setPosition(start + 1, QTextCursor::KeepAnchor);
    }
    return C.charFormat();
}

void MergeFormat(QWidget* Widget, QTextCursor& Own, const QTextCharFormat& F)
{
    QTextCursor c = Widget ? static_cast<QTextEdit*>(Widget)->textCursor() : Own;
    c.mergeCharFormat(F);
    // With no selection, the widget's current format also takes F, so text typed next uses it.
    if (!c.hasSelection() && Widget)
        static_cast<QTextEdit*>(Widget)->mergeCurrentCharFormat(F);
    StoreCursor(Widget, Own, c);
}

}  // namespace

QString TRichEdit::SelFontName() const
{
    const QTextCharFormat f = SelectionFormat(CURSOR());
    const QString name = RunFontName(f);
    // text in the control's own font goes by the font's name, not its stand-in's
    return name.isEmpty() ? FFont.Name() : name;
}

void TRichEdit::SetSelFontName(const QString& Value)
{
    QTextCharFormat f;
    SetRunFontName(f, Value);
    MergeFormat(FWidget, FDoc->Cursor, f);
}

int TRichEdit::SelFontSize() const
{
    const QTextCharFormat f = SelectionFormat(CURSOR());
    // A point size of 0 means the run has none of its own and shows the control's size.
    return f.fontPointSize() > 0 ? int(std::lround(f.fontPointSize())) : OwnFontPoints();
}

void TRichEdit::SetSelFontSize(int Value)
{
    QTextCharFormat f;
    f.setFontPointSize(Value);
    MergeFormat(FWidget, FDoc->Cursor, f);
}

TColor TRichEdit::SelColor() const
{
    const QTextCharFormat f = SelectionFormat(CURSOR());
    // No brush means the run has no colour of its own and shows the font's colour.
    return f.foreground().style() == Qt::NoBrush ? FFont.Color() : FromQColor(f.foreground().color());
}

void TRichEdit::SetSelColor(TColor Value)
{
    QTextCharFormat f;
    f.setForeground(ToQColor(Value));
    MergeFormat(FWidget, FDoc->Cursor, f);
}

TFontStyles TRichEdit::SelStyle() const
{
    const QTextCharFormat f = SelectionFormat(CURSOR());
    TFontStyles s = 0;
    // Any weight from Bold up counts, so an extra-bold run reads as fsBold.
    if (f.fontWeight() >= QFont::Bold)
        s |= fsBold;
    if (f.fontItalic())
        s |= fsItalic;
    if (f.fontUnderline())
        s |= fsUnderline;
    if (f.fontStrikeOut())
        s |= fsStrikeOut;
    return s;
}

void TRichEdit::SetSelStyle(TFontStyles Value)
{
    QTextCharFormat f;
    // All four styles are set explicitly, so a style absent from Value is cleared; fsItalic alone
    // removes existing bold.
    f.setFontWeight(Value & fsBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(Value & fsItalic);
    f.setFontUnderline(Value & fsUnderline);
    f.setFontStrikeOut(Value & fsStrikeOut);
    MergeFormat(FWidget, FDoc->Cursor, f);
}

void TRichEdit::SetSelFont(const TFont& Font)
{
    // Four separate merges, each stored back before the next.
    SetSelFontName(Font.Name());
    SetSelFontSize(Font.Size());
    SetSelColor(Font.Color());
    SetSelStyle(Font.Style());
}

void TRichEdit::GetSelFont(TFont& Font) const
{
    Font.SetName(SelFontName());
    Font.SetSize(SelFontSize());
    Font.SetColor(SelColor());
    Font.SetStyle(SelStyle());
}

// ---- paragraph format ---------------------------------------------------------------------------------

namespace {

void MergeBlock(QWidget* Widget, QTextCursor& Own, const std::function<void(QTextBlockFormat&)>& Change)
{
    QTextCursor c = Widget ? static_cast<QTextEdit*>(Widget)->textCursor() : Own;
    // Walks from the selection's first block to the one holding its end; a block starting exactly
    // at the selection end is included too, so a selection 0 to 10 with a paragraph starting at 10
    // changes that paragraph as well.
    QTextCursor walk(c.document());
    walk.setPosition(c.selectionStart());
    const int end = c.selectionEnd();
    for (;;) {
        QTextBlockFormat f = walk.blockFormat();
        Change(f);
        walk.setBlockFormat(f);
        if (!walk.movePosition(QTextCursor::NextBlock) || walk.position() > end)
            break;
    }
    StoreCursor(Widget, Own, c);
}

}  // namespace

TAlignment TRichEdit::ParaAlignment() const
{
    const Qt::Alignment a = CURSOR().blockFormat().alignment();
    // Centre is checked first; justified paragraphs read as left-justified.
    return a & Qt::AlignHCenter ? taCenter : a & Qt::AlignRight ? taRightJustify : taLeftJustify;
}

void TRichEdit::SetParaAlignment(TAlignment Value)
{
    const Qt::Alignment a = Value == taCenter ? Qt::AlignHCenter : Value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    MergeBlock(FWidget, FDoc->Cursor, [a](QTextBlockFormat& f) { f.setAlignment(a); });
}

int TRichEdit::ParaLeftIndent() const
{
    return int(std::lround(CURSOR().blockFormat().leftMargin()));
}

void TRichEdit::SetParaLeftIndent(int Value)
{
    // the first line keeps its own start
    MergeBlock(FWidget, FDoc->Cursor, [Value](QTextBlockFormat& f) {
        // Example: left margin 20 and text indent 10 put the first line at 30; a new left indent
        // of 40 gives text indent -10, keeping the first line at 30.
        const double first = f.leftMargin() + f.textIndent();
        f.setLeftMargin(Value);
        f.setTextIndent(first - Value);
    });
}

int TRichEdit::ParaFirstIndent() const
{
    const QTextBlockFormat f = CURSOR().blockFormat();
    return int(std::lround(f.leftMargin() + f.textIndent()));
}

void TRichEdit::SetParaFirstIndent(int Value)
{
    // The first line starts at Value absolutely; left margin 20 and Value 0 give text indent -20,
    // a hanging first line.
    MergeBlock(FWidget, FDoc->Cursor, [Value](QTextBlockFormat& f) { f.setTextIndent(Value - f.leftMargin()); });
}

int TRichEdit::ParaRightIndent() const
{
    return int(std::lround(CURSOR().blockFormat().rightMargin()));
}

void TRichEdit::SetParaRightIndent(int Value)
{
    MergeBlock(FWidget, FDoc->Cursor, [Value](QTextBlockFormat& f) { f.setRightMargin(Value); });
}

TNumberingStyle TRichEdit::ParaNumbering() const
{
    const QTextList* l = CURSOR().currentList();
    // The numbering values 1 to 3 map onto nsBullet, nsArabic and nsLowerLetter by enum order.
    return l ? TNumberingStyle(ListNumbering(l->format())) : nsNone;
}

void TRichEdit::SetParaNumbering(TNumberingStyle Value)
{
    QTextCursor c = CURSOR();
    // Only when the caret's paragraph is in a list does every selected paragraph in a list leave
    // it; LeaveList puts back each one's own indent.
    if (QTextList* l = c.currentList()) {
        QTextCursor walk(&FDoc->Doc);
        walk.setPosition(c.selectionStart());
        for (;;) {
            if (QTextList* cl = walk.currentList())
                LeaveList(cl, walk.block());
            if (!walk.movePosition(QTextCursor::NextBlock) || walk.position() > c.selectionEnd())
                break;
        }
        (void)l;
    }
    if (Value != nsNone) {
        // Captured before createList, whose list format changes the paragraphs' indents; the caret
        // paragraph's margins are then given to every selected paragraph.
        const QTextBlockFormat keep = c.blockFormat();
        c.createList(ParagraphListFormat(int(Value)));
        MergeBlock(FWidget, FDoc->Cursor, [&keep](QTextBlockFormat& f) {
            f.setLeftMargin(keep.leftMargin());
            f.setTextIndent(keep.textIndent());
        });
        return;
    }
    StoreCursor(FWidget, FDoc->Cursor, c);
}

// ---- commands ----------------------------------------------------------------------------------------

int TRichEdit::FindText(const QString& SearchStr, int StartPos, int Length, bool MatchCase) const
{
    if (SearchStr.isEmpty())
        return -1;
    const QString text = FDoc->Doc.toPlainText();
    // A match must end inside the range: in "abcabc", "bc" from 2 for 3 characters gives end 5,
    // the match at 4 ends at 6, and the result is -1.
    const int end = std::min(int(text.size()), StartPos + Length);
    const int at = int(text.indexOf(SearchStr, StartPos, MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive));
    return at >= 0 && at + SearchStr.size() <= end ? at : -1;
}

bool TRichEdit::CanUndo() const
{
    return FDoc->Doc.isUndoAvailable();
}

void TRichEdit::Undo()
{
    // Undo works on the document, so it acts with or without a window.
    FDoc->Doc.undo();
}

void TRichEdit::CutToClipboard()
{
    // Read-only stops cut and paste but still allows copy.
    if (!FReadOnly)
        static_cast<QTextEdit*>(Widget())->cut();
}

void TRichEdit::CopyToClipboard()
{
    static_cast<QTextEdit*>(Widget())->copy();
}

void TRichEdit::PasteFromClipboard()
{
    if (!FReadOnly)
        static_cast<QTextEdit*>(Widget())->paste();
}

// ---- drawing into a canvas ------------------------------------------------------------------------------

int TRichEdit::ContentHeight(int Width) const
{
    // A clone, so the width and margin set here leave the editor's own layout alone; margin 0
    // measures the content only, and ceil turns a height of 100.2 into 101.
    std::unique_ptr<QTextDocument> copy(FDoc->Doc.clone());
    copy->setTextWidth(Width);
    copy->setDocumentMargin(0);
    return int(std::ceil(copy->size().height()));
}

void TRichEdit::RenderTo(TCanvas* Canvas, const TRect& Rect, int OffsetX, int OffsetY) const
{
    QPainter* p = Canvas->Painter();
    if (!p)
        return;
    std::unique_ptr<QTextDocument> copy(FDoc->Doc.clone());
    copy->setTextWidth(Rect.Width());
    copy->setDocumentMargin(0);
    p->save();
    // Puts content point (OffsetX, OffsetY) at Rect's top-left; with Rect at (10, 20) and offsets
    // (0, 50) the shift is (10, -30) and the clip covers document y from 50.
    p->translate(Rect.Left - OffsetX, Rect.Top - OffsetY);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(OffsetX, OffsetY, Rect.Width(), Rect.Height());
    p->setClipRect(ctx.clip);
    copy->documentLayout()->draw(p, ctx);
    // Paragraph marks use the same clip and the text colour of the paint context's palette, drawn
    // over the laid-out copy.
    DrawParagraphMarks(p, *copy, ctx.clip, ctx.palette.color(QPalette::Text));
    p->restore();
}
