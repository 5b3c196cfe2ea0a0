/*
 * Draws and drives the data grid. LayoutChanged turns the columns into grid columns and rows;
 * painting reads each visible record through the link's window by setting the dataset's
 * active-record override and restoring it. Keys, clicks and the scroll bar move the dataset
 * cursor, and the grid row follows it through the link's notifications and UpdateActive. Edits go
 * through the in-place editor: SetEditText stores the text and has the link write it through
 * UpdateData, and lookup columns get a drop-down list that writes the key field. Cell text is
 * drawn through a per-thread cache of fonts, glyphs and laid-out texts.
 */
#include "platform/ui/DBGrids.h"
#include "platform/ui/Themes.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QStaticText>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// The cell font as Qt sees it, kept while the same font paints cell after
// cell: building it and its metrics for each cell costs more than the text.
// Each font keeps the laid-out texts it drew, since laying out a text costs
// more than drawing it and a grid paints the same texts page after page.
struct CellFont {
    // The font the entry was built from, tested by Matches.
    TFont Font;
    QFont QtFont;
    std::unique_ptr<QFontMetrics> Metrics;
    QHash<QString, QStaticText> Texts;
    // Texts drawn once: laid out and kept when they come again (a text seen
    // once, as most are while paging through a long table, is cheaper to
    // draw directly).
    QSet<QString> Seen;
    // Glyphs and advances of the Latin letters, for texts drawn without
    // going through the full text layout.
    QRawFont Raw;
    // The raw font is built at most once per entry, even when the result is not valid.
    bool RawTried = false;
    // Characters below this code are indexed straight into the three tables; any other character
    // sends the text to the full layout.
    static constexpr int SimpleChars = 0x250;
    std::array<quint32, SimpleChars> Glyphs{};
    std::array<qreal, SimpleChars> Advances{};
    std::array<signed char, SimpleChars> Known{};  // 0 unknown, 1 simple, -1 not
    // Pitch and quality are compared as well as equality, so fonts that are equal by == but differ
    // in these get separate entries.
    bool Matches(const TFont& F) const { return Font == F && Font.Pitch() == F.Pitch() && Font.Quality() == F.Quality(); }
};

// At most six fonts are kept per thread; the least recently used one is dropped.
constexpr int KeptFonts = 6;
// Kept layouts per font; the Seen set may grow to four times this before it is emptied.
constexpr qsizetype KeptTextsPerFont = 8192;

// Each thread has its own list, so painting on another thread builds its own entries. Entries are
// held by unique_ptr, so a returned reference stays valid until that entry is dropped after six
// other fonts have been used.
CellFont& CellFontOf(const TFont& F)
{
    // Most recently used first: titles, cells and the indicator take turns.
    thread_local std::vector<std::unique_ptr<CellFont>> fonts;
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i]->Matches(F)) {
            if (i > 0)
                std::rotate(fonts.begin(), fonts.begin() + ptrdiff_t(i), fonts.begin() + ptrdiff_t(i) + 1);
            return *fonts.front();
        }
    }
    auto c = std::make_unique<CellFont>();
    c->Font.Assign(F);
    c->QtFont = F.ToQFont();
    c->Metrics = std::make_unique<QFontMetrics>(c->QtFont);
    if (int(fonts.size()) >= KeptFonts)
        fonts.pop_back();
    fonts.insert(fonts.begin(), std::move(c));
    return *fonts.front();
}

// The kept layout of a text, nullptr the first time the text is drawn.
const QStaticText* LaidOutText(CellFont& CF, const QString& Text)
{
    // The first sighting of a text is only recorded and returns null; the second lays it out and
    // keeps it.
    auto it = CF.Texts.constFind(Text);
    if (it != CF.Texts.constEnd())
        return &*it;
    if (!CF.Seen.contains(Text)) {
        // When a limit is reached, the whole set is emptied rather than one entry evicted, so a
        // long scroll past 32768 distinct texts starts counting again.
        if (CF.Seen.size() >= 4 * KeptTextsPerFont)
            CF.Seen.clear();
        CF.Seen.insert(Text);
        return nullptr;
    }
    if (CF.Texts.size() >= KeptTextsPerFont)
        CF.Texts.clear();
    QStaticText st(Text);
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::ModerateCaching);
    st.prepare(QTransform(), CF.QtFont);
    // The pointer points into the hash, so the caller uses it before any other lookup, as
    // WriteText does.
    return &*CF.Texts.insert(Text, st);
}

// The glyphs of a text whose characters are all simple Latin ones with a
// glyph of their own in the font (false otherwise: the full layout draws it).
bool SimpleGlyphs(CellFont& CF, const QString& Text, QList<quint32>& Glyphs, QList<QPointF>& Positions, qreal& Width)
{
    if (!CF.RawTried) {
        CF.RawTried = true;
        CF.Raw = QRawFont::fromFont(CF.QtFont);
    }
    // With no valid raw font, every text takes the full layout.
    if (!CF.Raw.isValid())
        return false;
    Glyphs.clear();
    Positions.clear();
    qreal x = 0;
    for (QChar ch : Text) {
        const char16_t u = ch.unicode();
        // Control characters and anything at or above the table bound disqualify the whole text.
        if (u < 0x20 || u >= CellFont::SimpleChars)
            return false;
        // Each character is resolved once per font. Anything other than exactly one non-zero glyph
        // marks it -1 for good, so texts containing it always take the full layout.
        if (CF.Known[u] == 0) {
            const QList<quint32> g = CF.Raw.glyphIndexesForString(QString(ch));
            if (g.size() != 1 || g[0] == 0) {
                CF.Known[u] = -1;
            } else {
                CF.Known[u] = 1;
                CF.Glyphs[u] = g[0];
                CF.Advances[u] = CF.Raw.advancesForGlyphIndexes(g).value(0).x();
            }
        }
        if (CF.Known[u] < 0)
            return false;
        // No kerning is applied: each glyph sits at the sum of the advances before it; for "AB", B
        // starts at A's advance.
        Glyphs.append(CF.Glyphs[u]);
        Positions.append(QPointF(x, 0));
        x += CF.Advances[u];
    }
    Width = x;
    return true;
}

// Text drawn in a cell as the canvas's TextRect would (the brush fills the
// cell when solid), clipped to it, with two pixels of margin and centred
// vertically.
void WriteText(TCanvas* C, const TRect& R, const QString& Text, TAlignment A)
{
    const int margin = 2;
    QPainter* p = C->Painter();
    // Without a painter, the canvas draws the text itself, left-placed, with no alignment or
    // caching.
    if (!p) {
        C->TextRect(R, R.Left + margin, R.Top, Text);
        return;
    }
    // The fill comes before the early returns, so an empty text or a narrow cell still gets its
    // background.
    if (C->Brush()->Style() == bsSolid)
        C->FillRect(R);
    // A cell 4 pixels wide or less shows only its background.
    if (Text.isEmpty() || R.Width() <= 2 * margin)
        return;
    CellFont& cf = CellFontOf(*C->Font());
    p->setFont(cf.QtFont);
    p->setPen(ToQColor(C->Font()->Color()));
    const QRect box(R.Left + margin, R.Top, R.Width() - 2 * margin, R.Height());
    // Texts with line breaks or tabs never take the glyph or kept-layout paths; drawText shows
    // them on a single line.
    const bool plainLine =
        !Text.contains(QLatin1Char('\n')) && !Text.contains(QLatin1Char('\r')) && !Text.contains(QLatin1Char('\t'));
    // The lists are reused from cell to cell, which avoids allocating for each one.
    thread_local QList<quint32> glyphs;
    thread_local QList<QPointF> positions;
    qreal width = 0;
    if (plainLine && SimpleGlyphs(cf, Text, glyphs, positions, width)) {
        const int w = int(std::ceil(width));
        // Example: box left 12, width 80 (right() is 91), text 30 wide. Right-justified gives x =
        // 91 + 1 - 30 = 62, ending exactly at 92; centred gives 12 + 25 = 37.
        const int x = A == taRightJustify ? box.right() + 1 - w : A == taCenter ? box.left() + (box.width() - w) / 2 : box.left();
        // Glyph-run positions are baselines, so the ascent is added; the static text below is
        // placed by its top and needs none.
        const int y = box.top() + (box.height() - cf.Metrics->height()) / 2 + cf.Metrics->ascent();
        QGlyphRun run;
        run.setRawFont(cf.Raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        // Only a text that overflows the box pays for save, clip and restore.
        const bool clip = w > box.width() || cf.Metrics->height() > box.height();
        if (clip) {
            p->save();
            p->setClipRect(box, Qt::IntersectClip);
        }
        p->drawGlyphRun(QPointF(x, y), run);
        if (clip)
            p->restore();
        return;
    }
    // A first-seen text (null) is drawn directly with drawText, using the same alignment flags.
    const QStaticText* kept = plainLine ? LaidOutText(cf, Text) : nullptr;
    if (!kept) {
        int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        flags |= A == taRightJustify ? Qt::AlignRight : A == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        p->drawText(box, flags, Text);
        return;
    }
    const QStaticText& st = *kept;
    const int w = int(std::ceil(st.size().width()));
    const int h = cf.Metrics->height();
    const int x = A == taRightJustify ? box.right() + 1 - w : A == taCenter ? box.left() + (box.width() - w) / 2 : box.left();
    const int y = box.top() + (box.height() - h) / 2;
    // Only a text that does not fit needs a clip.
    const bool clip = w > box.width() || h > box.height();
    if (clip) {
        p->save();
        p->setClipRect(box, Qt::IntersectClip);
    }
    p->drawStaticText(QPoint(x, y), st);
    if (clip)
        p->restore();
}

// Graphic and blob fields show a fixed marker. Memos show their text up to the first newline;
// everything else shows its display text. No field gives an empty text.
QString CellText(const TField* F)
{
    if (!F)
        return QString();
    switch (F->DataType()) {
    case ftGraphic:
        return QStringLiteral("(GRAPHIC)");
    case ftBlob:
    case ftTypedBinary:
        return QStringLiteral("(BLOB)");
    case ftFmtMemo:
    case ftMemo:
    case ftWideMemo:
        return F->AsString().section(QLatin1Char('\n'), 0, 0);
    default:
        return F->DisplayText();
    }
}

}  // namespace

// Lets other code draw cell text with the same cache and placement as the grid.
void DrawGridCellText(TCanvas* C, const TRect& R, const QString& Text, TAlignment A)
{
    WriteText(C, R, Text, A);
}

// ---- TCustomDBGrid -------------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner), FDataLink(this), FColumns(this), FSelectedRows(this)
{
    FDBOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                 dgCancelOnExit | dgTitleClick | dgTitleHotTrack;
    FDefaultRowHeight = 20;
    // The title font starts as a copy of the grid font. FontChanged does not copy it again, so it
    // keeps its own value afterwards.
    FTitleFont.Assign(*Font());
    // The base options must be in place before the first layout pass sizes rows and columns.
    ApplyGridOptions();
    LayoutChanged();
}

TCustomDBGrid::~TCustomDBGrid()
{
    // Setting FInLayout makes the LayoutChanged reached through the link's detach notifications
    // return at once.
    FInLayout = true;
    FDataLink.SetDataSource(nullptr);
}

void TCustomDBGrid::SetDataSource(TDataSource* v)
{
    if (v == FDataLink.DataSource())
        return;
    // The bookmarks belong to the old dataset, so they are dropped before switching.
    FSelectedRows.Clear();
    FDataLink.SetDataSource(v);
    // Re-runs the activation handling with the new link state, so columns drop pointers to the old
    // dataset's fields and the layout is rebuilt.
    LinkActive(FDataLink.Active());
}

void TCustomDBGrid::SetOptions(TDBGridOptions v)
{
    if (v == FDBOptions)
        return;
    FDBOptions = v;
    // Without multi-select, any remembered selection is dropped.
    if (!(v & dgMultiSelect))
        FSelectedRows.Clear();
    ApplyGridOptions();
    LayoutChanged();
}

void TCustomDBGrid::ApplyGridOptions()
{
    // The fixed-cell click options have no data grid option of their own: a
    // descendant sets them on the base and they stay.
    TGridOptions g = TCustomGrid::Options() & (goFixedColClick | goFixedRowClick);
    if (FDBOptions & dgColLines)
        g |= goVertLine | goFixedVertLine;
    if (FDBOptions & dgRowLines)
        g |= goHorzLine | goFixedHorzLine;
    if (FDBOptions & dgEditing)
        g |= goEditing;
    if (FDBOptions & dgAlwaysShowEditor)
        g |= goAlwaysShowEditor;
    if (FDBOptions & dgTabs)
        g |= goTabs;
    if (FDBOptions & dgRowSelect)
        g |= goRowSelect;
    // Column resize also allows moving columns by dragging.
    if (FDBOptions & dgColumnResize)
        g |= goColSizing | goColMoving;
    TCustomGrid::SetOptions(g);
}

void TCustomDBGrid::SetTitleFont(const TFont& v)
{
    FTitleFont.Assign(v);
    // Relays because default column widths are measured from the title captions.
    LayoutChanged();
}

void TCustomDBGrid::FontChanged()
{
    TCustomGrid::FontChanged();
    LayoutChanged();
}

TField* TCustomDBGrid::Fields(int i) const
{
    // i is an index into all the columns, hidden ones included.
    return ValidFieldIndex(i) ? FColumns.Items(i)->Field() : nullptr;
}

// Example: with the indicator shown (offset 1) and columns [A hidden, B, C], FVisibleCols is
// [1,2]: raw 1 gives 1 (B), raw 2 gives 2 (C), and raw 0, the indicator, gives -1.
int TCustomDBGrid::RawToDataColumn(int ACol) const
{
    const int i = ACol - IndicatorOffset();
    return i >= 0 && i < int(FVisibleCols.size()) ? FVisibleCols[size_t(i)] : -1;
}

// A hidden column has no raw position and gives -1.
int TCustomDBGrid::DataToRawColumn(int ACol) const
{
    for (size_t i = 0; i < FVisibleCols.size(); ++i)
        if (FVisibleCols[i] == ACol)
            return int(i) + IndicatorOffset();
    return -1;
}

TColumn* TCustomDBGrid::ColumnAt(int RawCol) const
{
    const int d = RawToDataColumn(RawCol);
    return d >= 0 ? FColumns.Items(d) : nullptr;
}

// -1 while the current column is the indicator.
int TCustomDBGrid::SelectedIndex() const { return RawToDataColumn(Col()); }

void TCustomDBGrid::SetSelectedIndex(int v)
{
    const int raw = DataToRawColumn(v);
    // A hidden or unknown column leaves the cursor where it is.
    if (raw >= 0)
        MoveColRow(raw, Row(), true, true);
}

TField* TCustomDBGrid::SelectedField() const
{
    const int d = SelectedIndex();
    return d >= 0 ? FColumns.Items(d)->Field() : nullptr;
}

void TCustomDBGrid::SetSelectedField(TField* v)
{
    // The first column showing the field wins; with none, the selection stays.
    for (int i = 0; i < FColumns.Count(); ++i)
        if (FColumns.Items(i)->Field() == v) {
            SetSelectedIndex(i);
            return;
        }
}

// ---- layout --------------------------------------------------------------------------

void TCustomDBGrid::EndLayout()
{
    // Only the call that releases the last lock relays, and it does so once.
    if (FLayoutLock > 0 && --FLayoutLock == 0)
        LayoutChanged();
}

void TCustomDBGrid::LayoutChanged()
{
    // FInLayout also stops TDBGridColumns::Changed, the customised marking in Add, Clear and Move,
    // and ColWidthsChanged's copy-back while the pass runs.
    if (FLayoutLock > 0 || FInLayout)
        return;
    FInLayout = true;
    try {
        // Remembered as a data column so the cursor stays on the same column after columns move or
        // appear.
        const int oldData = SelectedIndex();
        if (FColumns.State() == csDefault) {
            // Default columns follow the dataset's fields; a program may still
            // adjust them (hide one, set a width) until the fields change.
            TDataSet* ds = FDataLink.Active() ? FDataLink.DataSet() : nullptr;
            // Example: fields [ID hidden, Name, Age] match columns [Name, Age]. A missing, extra
            // or reordered column forces a rebuild, which discards any adjustments made to the
            // default columns.
            bool same = ds != nullptr;
            if (ds) {
                int n = 0;
                for (int i = 0; i < ds->FieldCount() && same; ++i) {
                    if (!ds->Fields()[i]->Visible())
                        continue;
                    same = n < FColumns.Count() && FColumns.Items(n)->Field() == ds->Fields()[i];
                    ++n;
                }
                // Extra columns beyond the visible fields also count as a mismatch.
                same = same && n == FColumns.Count();
            }
            if (!same) {
                if (ds)
                    FColumns.RebuildColumns();
                else
                    FColumns.Clear();
            }
        }
        FVisibleCols.clear();
        for (int i = 0; i < FColumns.Count(); ++i)
            if (FColumns.Items(i)->Visible())
                FVisibleCols.push_back(i);
        const int ind = IndicatorOffset();
        BeginUpdate();
        FFixedCols = 0;
        FFixedRows = 0;
        // At least one data column always exists; with none visible it gets a width of 64.
        SetColCount(ind + std::max<int>(1, int(FVisibleCols.size())));
        FFixedCols = ind;
        if (ind > 0)
            FColWidths[0] = IndicatorColWidth();
        for (size_t i = 0; i < FVisibleCols.size(); ++i)
            FColWidths[size_t(ind) + i] = FColumns.Items(FVisibleCols[i])->Width();
        if (FVisibleCols.empty())
            FColWidths[size_t(ind)] = 64;
        // Example: indicator 1, two frozen data columns, 5 columns in all: min(3, 4) = 3. At least
        // one column is always left free to scroll.
        FFixedCols = std::min(ind + std::max(0, FrozenDataColumns()), std::max(ind, ColCount() - 1));
        FFixedRows = TitleOffset();
        UpdateRowCount();
        // The top row always returns to the first data row; scrolling happens through the link's
        // window, not the grid's rows.
        FTopLeft = {std::max(FTopLeft.X, FFixedCols), FFixedRows};
        // Keeps the old data column if it is still visible, otherwise the old raw column, clamped
        // to the scrollable range.
        FCurrent.X = std::clamp(oldData >= 0 && DataToRawColumn(oldData) >= 0 ? DataToRawColumn(oldData) : FCurrent.X, FFixedCols,
                                ColCount() - 1);
        FAnchor = FCurrent;
        EndUpdate();
    } catch (...) {
        FInLayout = false;
        throw;
    }
    // Cleared before UpdateActive so work started from there can relay again.
    FInLayout = false;
    UpdateActive();
    LayoutPassEnded();
    Invalidate();
}

// Example: 230 pixels of client height, a title of 20 plus a 1-pixel line, and rows of 20 plus 1
// give (230 - 21) / 21 = 9 rows. The link buffers 9 records and the grid shows the title plus the
// records it holds, at least one.
void TCustomDBGrid::UpdateRowCount()
{
    const TRect area = GridClientRect();
    const int title = TitleOffset() ? TitleRowHeight() + LineWidthV() : 0;
    const int per = DataRowHeight() + LineWidthV();
    const int rows = std::max(1, (area.Height() - title) / std::max(1, per));
    if (FDataLink.Active())
        FDataLink.SetBufferCount(rows);
    const int data = FDataLink.Active() ? std::max(1, FDataLink.RecordCount()) : 1;
    const int want = TitleOffset() + data;
    const int oldFixed = FFixedRows;
    // The fixed-row count is zeroed while the heights are replaced, then restored.
    FFixedRows = 0;
    FRowHeights.assign(size_t(want), DataRowHeight());
    if (TitleOffset())
        FRowHeights[0] = TitleRowHeight();
    FFixedRows = oldFixed;
    // The current row stays inside the data rows even when fewer records are buffered.
    FCurrent.Y = std::clamp(FCurrent.Y, FFixedRows, std::max(FFixedRows, RowCount() - 1));
    FTopLeft.Y = FFixedRows;
}

void TCustomDBGrid::UpdateActive(bool Refill)
{
    if (!FDataLink.Active())
        return;
    // Example: with a title row, buffer record 3 sits at grid row 4.
    const int row = TitleOffset() + FDataLink.ActiveRecord();
    if (row != FCurrent.Y) {
        FCurrent.Y = row;
        FAnchor.Y = row;
    }
    UpdateScrollBars();
    // Refill reloads the editor from the field; otherwise it only moves, keeping the typed text.
    if (EditorMode()) {
        if (Refill)
            InvalidateEditor();
        else
            MoveEditor();
    }
}

void TCustomDBGrid::Resize()
{
    TCustomGrid::Resize();
    UpdateRowCount();
    // A new size shows the same record, maybe on another row: the editor
    // moves with it and keeps what the operator typed.
    UpdateActive(false);
}

// ---- link notifications --------------------------------------------------------------

void TCustomDBGrid::LinkActive(bool Value)
{
    // A dataset that closes or opens frees or makes its fields: no column may
    // keep pointing at the old ones.
    for (const auto& column : FColumns.FItems)
        column->FField = nullptr;
    // A closing dataset takes the editor down; the bookmarks are dropped on both opening and
    // closing.
    if (!Value)
        HideEditor();
    FSelectedRows.Clear();
    LayoutChanged();
}

void TCustomDBGrid::DataChanged()
{
    // Nothing to show before the window exists while the link is inactive.
    if (!HandleAllocated() && !FDataLink.Active())
        return;
    UpdateRowCount();
    UpdateActive();
    if (EditorMode() && FInplaceEdit)
        FInplaceEdit->UpdateContents();
    Invalidate();
}

void TCustomDBGrid::Scroll(int Distance)
{
    (void)Distance;
    // Distance is not used. The row count is rebuilt only when the buffered record count no longer
    // matches, as near the end of the data.
    if (FDataLink.Active() && TitleOffset() + FDataLink.RecordCount() != RowCount())
        UpdateRowCount();
    UpdateActive();
    Invalidate();
}

void TCustomDBGrid::EditingChanged()
{
    // Leaving edit state hides the editor unless it is always shown.
    if (!FDataLink.Editing() && EditorMode() && !(FDBOptions & dgAlwaysShowEditor))
        HideEditor();
    Invalidate();
}

void TCustomDBGrid::RecordChanged(TField* Field)
{
    // Reloads the editor for a whole-record change or a change to its own field, but not while the
    // link is writing the editor's text, which would replace it mid-write.
    if (EditorMode() && FInplaceEdit && (!Field || Field == SelectedField()) && !FDataLink.FInUpdateData)
        FInplaceEdit->UpdateContents();
    Invalidate();
}

void TCustomDBGrid::UpdateData()
{
    TField* f = SelectedField();
    if (!f)
        return;
    // A lookup column searches the lookup dataset for the row whose result field equals the typed
    // text and writes that row's key into the key field. If the key field cannot be found, nothing
    // is written.
    if (f->FieldKind() == fkLookup && f->LookupDataSet) {
        // A lookup column writes the key of the chosen text into its key field.
        const QVariant key = f->LookupDataSet->Lookup(f->LookupResultField, {FEditText}, f->LookupKeyFields);
        if (TField* k = f->DataSet()->FindField(f->KeyFields))
            k->SetAsVariant(key);
        return;
    }
    // The field parses the text itself; a text it rejects throws out of the link's UpdateData.
    f->SetText(FEditText);
}

void TCustomDBGrid::ColEnter()
{
    if (OnColEnter)
        OnColEnter(this);
}

void TCustomDBGrid::ColExit()
{
    if (OnColExit)
        OnColExit(this);
}

void TCustomDBGrid::TitleClick(TColumn* Column)
{
    if (OnTitleClick)
        OnTitleClick(Column);
}

void TCustomDBGrid::DoCellClick(TColumn* Column)
{
    if (OnCellClick)
        OnCellClick(Column);
}

// ---- moving --------------------------------------------------------------------------

bool TCustomDBGrid::SelectCell(int ACol, int ARow)
{
    // The column-exit event fires before the move. A row change moves the dataset cursor by the
    // difference, and the grid row follows through CellMoved and the link's notifications. The
    // move is never refused.
    if (ACol != Col())
        ColExit();
    if (FDataLink.Active() && ARow != Row()) {
        TDataSet* ds = FDataLink.DataSet();
        ds->MoveBy(ARow - Row());
    }
    return true;
}

void TCustomDBGrid::CellMoved(int OldCol, int OldRow)
{
    (void)OldRow;
    UpdateActive();
    if (OldCol != Col())
        ColEnter();
}

void TCustomDBGrid::CellClick(int ACol, int ARow, TMouseButton Button, TShiftState Shift)
{
    (void)ARow;
    (void)Button;
    (void)Shift;
    DoCellClick(ColumnAt(ACol));
}

void TCustomDBGrid::FixedCellClick(int ACol, int ARow)
{
    // Only title cells of data columns react, and only with dgTitleClick; indicator and data-cell
    // clicks do not come here.
    if (ARow < TitleOffset() && ACol >= IndicatorOffset() && (FDBOptions & dgTitleClick))
        TitleClick(ColumnAt(ACol));
}

// Copies widths the user dragged back into the columns and pins them. During a layout pass the
// widths come from the columns, so nothing is copied and default widths stay unpinned.
void TCustomDBGrid::ColWidthsChanged()
{
    TCustomGrid::ColWidthsChanged();
    if (FInLayout)
        return;
    FInLayout = true;
    for (size_t i = 0; i < FVisibleCols.size(); ++i) {
        TColumn* c = FColumns.Items(FVisibleCols[i]);
        const int w = FColWidths[size_t(IndicatorOffset()) + i];
        if (w != c->Width()) {
            c->FWidth = w;
            c->FAssigned |= cvWidth;
        }
    }
    FInLayout = false;
}

void TCustomDBGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // Raw positions are mapped through the visible columns, so a hidden column in between keeps
    // its place in the collection. Move then marks the columns customised.
    const int from = RawToDataColumn(FromIndex), to = RawToDataColumn(ToIndex);
    if (from >= 0 && to >= 0) {
        FColumns.Move(from, to);
        if (OnColumnMoved)
            OnColumnMoved(this, from, to);
    }
}

bool TCustomDBGrid::BeginColumnDrag(int& Origin, int& Destination, const TPoint& MousePt)
{
    // The indicator column can be neither dragged nor, below, used as a drop target.
    return Origin >= IndicatorOffset() && TCustomGrid::BeginColumnDrag(Origin, Destination, MousePt);
}

bool TCustomDBGrid::CheckColumnDrag(int& Origin, int& Destination, const TPoint& MousePt)
{
    return Destination >= IndicatorOffset() && TCustomGrid::CheckColumnDrag(Origin, Destination, MousePt);
}

// The scroll bar follows record numbers, not grid rows. Example: 100 records with RecNo 10 give
// Max 99 and Pos 9, with a page of the buffered rows.
void TCustomDBGrid::GetVertScrollInfo(int& Min, int& Max, int& Page, int& Pos) const
{
    TDataSet* ds = const_cast<TGridDataLink&>(FDataLink).DataSet();
    Min = 0;
    if (!FDataLink.Active() || !ds) {
        Max = 0;
        Page = 1;
        Pos = 0;
        return;
    }
    Page = std::max(1, FDataLink.BufferCount());
    Max = std::max(0, ds->RecordCount() - 1);
    Pos = std::max(0, ds->RecNo() - 1);
}

void TCustomDBGrid::VertScrollTo(int Pos)
{
    if (!FDataLink.Active())
        return;
    TDataSet* ds = FDataLink.DataSet();
    // Example: scrolling to 20 from RecNo 10 moves by 20 - 9 = 11, to RecNo 21, which is position
    // 20.
    ds->MoveBy(Pos - (ds->RecNo() - 1));
}

void TCustomDBGrid::VertScrollBy(int Lines)
{
    if (FDataLink.Active())
        FDataLink.DataSet()->MoveBy(Lines);
}

void TCustomDBGrid::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown) {
        OnKeyDown(this, Key, Shift);
        // A handler that zeroes the key takes it completely.
        if (Key == 0)
            return;
    }
    TDataSet* ds = FDataLink.Active() ? FDataLink.DataSet() : nullptr;
    if (!ds) {
        TCustomGrid::KeyDown(Key, Shift);
        return;
    }
    const int before = ds->RecNo();
    if (DataKeyDown(ds, Key, Shift)) {
        // another record chosen by the keyboard is chosen as a click on it would choose it
        if (ds->Active() && ds->RecNo() != before)
            Click();
        return;
    }
    TCustomGrid::KeyDown(Key, Shift);
}

bool TCustomDBGrid::DataKeyDown(TDataSet* ds, Word& Key, TShiftState Shift)
{
    const bool ctrl = Shift & ssCtrl;
    const int page = std::max(1, FDataLink.BufferCount());
    // Plain navigation drops a multi-selection; with Shift held it is kept.
    auto clearSel = [&] {
        if ((FDBOptions & dgMultiSelect) && !(Shift & ssShift))
            FSelectedRows.Clear();
    };
    switch (Key) {
    case VK_UP:
        // Up on an inserted record with nothing typed discards it instead of moving.
        if (ds->State() == dsInsert && !ds->Modified()) {
            ds->Cancel();
        } else {
            clearSel();
            ds->Prior();
        }
        Key = 0;
        return true;
    case VK_DOWN:
        // Down on an untouched inserted record is swallowed, so no further blank record follows
        // it.
        if (ds->State() == dsInsert && !ds->Modified()) {
            Key = 0;
            return true;
        }
        clearSel();
        ds->Next();
        Key = 0;
        return true;
    case VK_PRIOR:
        clearSel();
        ds->MoveBy(-page);
        Key = 0;
        return true;
    case VK_NEXT:
        clearSel();
        ds->MoveBy(page);
        Key = 0;
        return true;
    // Without Ctrl, Home and End go to the base grid, which moves between columns.
    case VK_HOME:
    case VK_END:
        if (ctrl) {
            clearSel();
            if (Key == VK_HOME)
                ds->First();
            else
                ds->Last();
            Key = 0;
            return true;
        }
        break;
    case VK_INSERT:
        // Ctrl+Insert is left to the base grid.
        if ((FDBOptions & dgEditing) && !FReadOnly && ds->CanModify() && !ctrl) {
            ds->Insert();
            Key = 0;
            return true;
        }
        break;
    case VK_ESCAPE:
        if (ds->State() == dsEdit || ds->State() == dsInsert) {
            ds->Cancel();
            Key = 0;
            return true;
        }
        break;
    case VK_SPACE:
        if ((FDBOptions & dgMultiSelect) && ctrl) {
            FSelectedRows.SetCurrentRowSelected(!FSelectedRows.CurrentRowSelected());
            Key = 0;
            return true;
        }
        break;
    default:
        break;
    }
    // Keys not handled here go to the base grid.
    return false;
}

bool TCustomDBGrid::WantsKey(Word Key, TShiftState Shift) const
{
    // Escape is wanted while the dataset edits or inserts, so DataKeyDown can cancel the record.
    if (Key == VK_ESCAPE)
        if (TDataSet* ds = FDataLink.DataSet(); ds && (ds->State() == dsEdit || ds->State() == dsInsert))
            return true;
    return TCustomGrid::WantsKey(Key, Shift);
}

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The cell is found before the base call moves the cursor; the selection then works on the
    // record that is current after the move.
    const TGridCoord c = MouseCoord(X, Y);
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || c.X < 0 || c.Y < TitleOffset() || !FDataLink.Active() || !(FDBOptions & dgMultiSelect))
        return;
    // Ctrl toggles the clicked row and Shift adds it, without selecting a range; a plain click
    // selects only that row.
    if (Shift & ssCtrl) {
        FSelectedRows.SetCurrentRowSelected(!FSelectedRows.CurrentRowSelected());
    } else if (Shift & ssShift) {
        FSelectedRows.SetCurrentRowSelected(true);
    } else {
        FSelectedRows.Clear();
        FSelectedRows.SetCurrentRowSelected(true);
    }
}

void TCustomDBGrid::DoExit()
{
    try {
        if (FDataLink.Active() && (FDBOptions & dgCancelOnExit)) {
            TDataSet* ds = FDataLink.DataSet();
            // Only an inserted record with nothing typed, either in the dataset or pending in the
            // editor, is cancelled when the grid loses focus.
            if (ds->State() == dsInsert && !ds->Modified() && !FDataLink.Modified())
                ds->Cancel();
        }
    } catch (...) {
        // The base exit handling runs even when the cancel fails.
        TCustomGrid::DoExit();
        throw;
    }
    TCustomGrid::DoExit();
}

// ---- painting ------------------------------------------------------------------------

void TCustomDBGrid::SelectPaintRow(int DataRow)
{
    // Outside insert state, the link's buffer selects the row. In insert state, the override is
    // set by dataset position instead.
    TDataSet* ds = FDataLink.DataSet();
    if (ds->State() != dsInsert) {
        FDataLink.SetActiveRecord(DataRow);
        return;
    }
    // A new record stands at the cursor's row; the rows below it move down.
    const int pos = FDataLink.FirstRecord() + DataRow;
    const int cur = ds->CurrentPosition();
    // Example: window starts at 10, DataRow 3 gives pos 13. With the inserted record at cur 12,
    // row 13 shows the record formerly at 12 (override 12), row 11 reads 11, and row 12 is the new
    // record itself (-1).
    ds->SetActiveRecordOverride(pos == cur ? -1 : pos > cur ? pos - 1 : pos);
}

bool TCustomDBGrid::IsCellSelected(int ACol, int ARow) const
{
    // Without focus on the grid or its editor, selection is drawn only with dgAlwaysShowSelection.
    if (!Focused() && !(FDBOptions & dgAlwaysShowSelection) && !(FInplaceEdit && FInplaceEdit->Focused()))
        return false;
    return TCustomGrid::IsCellSelected(ACol, ARow);
}

bool TCustomDBGrid::CanHotTrack(int ACol, int ARow) const
{
    return (FDBOptions & dgTitleHotTrack) && (FDBOptions & dgTitleClick) && ARow < TitleOffset() && ACol >= IndicatorOffset();
}

bool TCustomDBGrid::HighlightCell(int DataCol, int DataRow, const QString& Value, TGridDrawState AState)
{
    (void)DataCol;
    (void)DataRow;
    (void)Value;
    // Called while the painted row is selected by the override, so this tests that row, not the
    // cursor's.
    if ((FDBOptions & dgMultiSelect) && FDataLink.Active() && FSelectedRows.CurrentRowSelected())
        return true;
    return (AState & gdSelected) != 0;
}

void TCustomDBGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    TCanvas* c = Canvas();
    if (ARow < TitleOffset()) {
        DrawTitleCell(ACol, ARect, ColumnAt(ACol), AState);
        return;
    }
    const int dataRow = ARow - TitleOffset();
    if (ACol < IndicatorOffset()) {
        DrawIndicatorCell(dataRow, ARect, AState);
        return;
    }
    const int dataCol = RawToDataColumn(ACol);
    TColumn* column = dataCol >= 0 ? FColumns.Items(dataCol) : nullptr;
    // Rows past the buffered records and the placeholder column are filled with the grid colour.
    if (!FDataLink.Active() || dataRow >= FDataLink.RecordCount() || !column) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(ARect);
        return;
    }
    // Read the painted row through the link's window: the cursor stays put
    // and no scroll events fire.
    // What field reads came from before (restored exactly, even when the
    // cursor's row lies outside the window for a moment).
    TDataSet* ds = FDataLink.DataSet();
    // The override is put back exactly, on success and on error, so field reads after painting see
    // the same record as before.
    const int savedOverride = ds->ActiveRecordOverride();
    SelectPaintRow(dataRow);
    try {
        TField* f = column->Field();
        const QString value = CellText(f);
        // The default drawing shows the same text: read the field once.
        FPaintColumn = column;
        FPaintText = value;
        TGridDrawState st = AState;
        if (HighlightCell(dataCol, dataRow, value, AState))
            st |= gdSelected;
        else
            st &= ~gdSelected;
        c->Font()->Assign(*column->Font());
        c->Brush()->SetStyle(bsSolid);
        // A themed selection changes only the brush and keeps the column's font colour.
        if ((st & gdSelected) && DrawingStyle() == grids::gdsThemed) {
            c->Brush()->SetColor(ThemedSelectionColor(Focused()));
        } else if (st & gdSelected) {
            c->Brush()->SetColor(clHighlight);
            c->Font()->SetColor(clHighlightText);
        } else {
            c->Brush()->SetColor(column->Color());
        }
        if (DefaultDrawing)
            DefaultDrawColumnCell(ARect, dataCol, column, st);
        // The event runs whether or not default drawing did, so a handler can draw over the
        // default text.
        DrawColumnCell(ARect, dataCol, column, st);
        // The focus rectangle is left out while the editor covers the cell.
        if ((st & gdFocused) && !(FDBOptions & dgRowSelect) && DefaultDrawing && !EditorMode())
            c->DrawFocusRect(ARect);
    } catch (...) {
        FPaintColumn = nullptr;
        ds->SetActiveRecordOverride(savedOverride);
        throw;
    }
    FPaintColumn = nullptr;
    ds->SetActiveRecordOverride(savedOverride);
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State)
{
    (void)DataCol;
    (void)State;
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect);
    if (!Column)
        return;
    // Outside a DrawCell for the same column, the text is read from the field.
    const QString text = Column == FPaintColumn ? FPaintText : CellText(Column->Field());
    // A clear brush keeps WriteText from filling the cell a second time.
    c->Brush()->SetStyle(bsClear);
    WriteText(c, Rect, text, Column->Alignment());
    c->Brush()->SetStyle(bsSolid);
}

void TCustomDBGrid::DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGrid::DrawTitleCell(int ACol, const TRect& ARect, TColumn* Column, TGridDrawState AState)
{
    TCanvas* c = Canvas();
    DrawCellBackground(ARect, Column ? Column->Title()->Color() : FixedColor(), AState, ACol, 0);
    if (!Column)
        return;
    c->Font()->Assign(*Column->Title()->Font());
    c->Brush()->SetStyle(bsClear);
    TRect r = ARect;
    // A pressed title shifts its caption by one pixel right and down.
    if (AState & gdPressed)
        r.Offset(1, 1);
    WriteText(c, r, Column->Title()->Caption(), Column->Title()->Alignment());
    c->Brush()->SetStyle(bsSolid);
}

void TCustomDBGrid::DrawIndicatorCell(int DataRow, const TRect& ARect, TGridDrawState AState)
{
    TCanvas* c = Canvas();
    DrawCellBackground(ARect, FixedColor(), AState, 0, DataRow + TitleOffset());
    // Rows other than the active one show only a small square for a multi-selected row. Selection
    // is tested by pointing the override at that row and restoring it right after.
    if (!FDataLink.Active() || DataRow != FDataLink.ActiveRecord())
    {
        if ((FDBOptions & dgMultiSelect) && FDataLink.Active() && DataRow < FDataLink.RecordCount()) {
            TDataSet* ds = FDataLink.DataSet();
            const int saved = ds->ActiveRecordOverride();
            SelectPaintRow(DataRow);
            const bool sel = FSelectedRows.CurrentRowSelected();
            ds->SetActiveRecordOverride(saved);
            if (sel) {
                c->Brush()->SetColor(clWindowText);
                const int cx = (ARect.Left + ARect.Right) / 2, cy = (ARect.Top + ARect.Bottom) / 2;
                c->FillRect(Rect(cx - 2, cy - 2, cx + 2, cy + 2));
            }
        }
        return;
    }
    const TDataSetState st = FDataLink.DataSet()->State();
    const int cx = (ARect.Left + ARect.Right) / 2, cy = (ARect.Top + ARect.Bottom) / 2;
    c->Pen()->SetColor(clWindowText);
    c->Brush()->SetColor(clWindowText);
    // Edit state draws a vertical bar with short bars at both ends, insert draws "*", and browsing
    // draws a triangle pointing right, all centred on the cell.
    if (st == dsEdit) {
        c->MoveTo(cx, cy - 5);
        c->LineTo(cx, cy + 5);
        c->MoveTo(cx - 2, cy - 5);
        c->LineTo(cx + 3, cy - 5);
        c->MoveTo(cx - 2, cy + 5);
        c->LineTo(cx + 3, cy + 5);
    } else if (st == dsInsert) {
        c->Brush()->SetStyle(bsClear);
        c->Font()->Assign(*Font());
        WriteText(c, ARect, QStringLiteral("*"), taCenter);
        c->Brush()->SetStyle(bsSolid);
    } else {
        c->Polygon({{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}});
    }
}

// ---- editing -------------------------------------------------------------------------

bool TCustomDBGrid::CanEditShow() const
{
    // Never in row-select mode, on a read-only grid, or with an inactive or read-only link.
    if (!(FDBOptions & dgEditing) || (FDBOptions & dgRowSelect) || FReadOnly || !FDataLink.Active() || FDataLink.ReadOnly())
        return false;
    if (Row() < TitleOffset() || Col() < IndicatorOffset())
        return false;
    TColumn* c = ColumnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    // Blob-type fields and read-only columns never get an editor.
    return f && !c->ReadOnly() && !IsBlobType(f->DataType()) ? TCustomGrid::CanEditShow() || (FOptions & goEditing) : false;
}

// Not only a test: it puts the dataset into edit state and marks the link modified, so the later
// UpdateData writes the cell.
bool TCustomDBGrid::CanEditModify()
{
    if (FReadOnly || !FDataLink.Active() || FDataLink.ReadOnly())
        return false;
    TColumn* c = ColumnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    if (!f || c->ReadOnly())
        return false;
    const bool lookup = f->FieldKind() == fkLookup;
    // A lookup field is not itself writable; its key field is written, so its own CanModify is not
    // asked.
    if (!lookup && !f->CanModify())
        return false;
    FDataLink.Edit();
    if (FDataLink.Editing())
        FDataLink.SetModified();
    return FDataLink.Editing();
}

QString TCustomDBGrid::GetEditText(int ACol, int ARow)
{
    (void)ARow;
    TColumn* c = ColumnAt(ACol);
    TField* f = c ? c->Field() : nullptr;
    // The edit text is the field's Text, not the display text painted in the cell.
    return f ? f->Text() : QString();
}

void TCustomDBGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    (void)ACol;
    (void)ARow;
    // Stored first, since UpdateData reads FEditText. If editing cannot start, the text stays here
    // unwritten.
    FEditText = Value;
    if (!FDataLink.Editing() && !CanEditModify())
        return;
    FDataLink.SetModified();
    // While set, the link's UpdateData does not take the editor's text again, which would
    // overwrite the value just given.
    FSettingEditText = true;
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        FSettingEditText = false;
        throw;
    }
    FSettingEditText = false;
    Invalidate();
}

int TCustomDBGrid::GetEditLimit() const
{
    TField* f = SelectedField();
    // Only string fields get a length limit; everything else gets 0.
    return f && IsStringType(f->DataType()) ? f->Size() : 0;
}

QString TCustomDBGrid::GetEditMask(int ACol, int ARow) const
{
    (void)ARow;
    TColumn* c = ColumnAt(ACol);
    TField* f = c ? c->Field() : nullptr;
    return f ? f->EditMask() : QString();
}

TEditStyle TCustomDBGrid::GetEditStyle(int ACol, int ARow) const
{
    (void)ARow;
    TColumn* c = ColumnAt(ACol);
    if (!c)
        return esSimple;
    // An explicit button style wins; otherwise a lookup field gets the data list ahead of any pick
    // list.
    if (c->ButtonStyle == cbsEllipsis)
        return esEllipsis;
    if (c->ButtonStyle == cbsNone)
        return esSimple;
    TField* f = c->Field();
    if (f && f->FieldKind() == fkLookup)
        return esDataList;
    if (!c->PickList.isEmpty())
        return esPickList;
    return esSimple;
}

// ---- TDBGridInplaceEdit ------------------------------------------------------------------

TDBGridInplaceEdit::TDBGridInplaceEdit(TCustomDBGrid* Grid) : TInplaceEditList(Grid), FDBGrid(Grid) {}

TDBGridInplaceEdit::~TDBGridInplaceEdit()
{
    // The list is detached before it is deleted.
    SetActiveList(nullptr);
    delete FDataList;
}

namespace {

// The key field a lookup field's value comes from (nullptr: several or none).
TField* LookupKeyField(TField* F)
{
    return F && F->FieldKind() == fkLookup && F->DataSet() ? F->DataSet()->FindField(F->KeyFields) : nullptr;
}

}  // namespace

void TDBGridInplaceEdit::UpdateContents()
{
    // Any open list closes without accepting before the editor is set up for the current column.
    CloseUp(false);
    PickList.clear();
    FUseDataList = false;
    if (TColumn* c = FDBGrid->ColumnAt(FDBGrid->Col())) {
        DropDownRows = c->DropDownRows;
        PickList = c->PickList;
        TField* f = c->Field();
        TField* key = LookupKeyField(f);
        // The data list is used only when the key field can be written and neither grid nor link
        // is read-only.
        FUseDataList = key && f->LookupDataSet && key->CanModify() && !FDBGrid->ReadOnly()
                       && !FDBGrid->DataLink()->ReadOnly();
    }
    TInplaceEditList::UpdateContents();
    if (FUseDataList) {
        // The list is created once and reused. Choosing a row closes it and accepts the value.
        if (!FDataList) {
            FDataList = new TPopupDataList(nullptr);
            FDataList->OnSelect = [this](TDBLookupListBase*) { CloseUp(true); };
        }
        SetActiveList(FDataList);
    } else {
        SetActiveList(nullptr);
        // A lookup whose key cannot change has nothing to choose from.
        if (FEditStyle == esDataList)
            SetEditStyle(esSimple);
    }
}

void TDBGridInplaceEdit::DropDown()
{
    // Without the data list, or when it is already open, the pick-list handling applies.
    if (!FUseDataList || ListVisible()) {
        TInplaceEditList::DropDown();
        return;
    }
    TField* f = FDBGrid->SelectedField();
    TField* key = LookupKeyField(f);
    if (!key || !f->LookupDataSet)
        return;
    // The list is bound to the field's lookup dataset anew on each drop-down, preselecting the
    // current key (no value when the key is null).
    FLookupSource.SetDataSet(f->LookupDataSet);
    FDataList->SetFont(*Font());
    FDataList->KeyField = f->LookupKeyFields;
    FDataList->ListField = f->LookupResultField;
    FDataList->SetListSource(&FLookupSource);
    FDataList->SetKeyValue(key->IsNull() ? QVariant() : key->AsVariant());
    int rows = std::max(1, DropDownRows);
    // Example: 7 drop-down rows but 3 lookup records give a 3-row list.
    if (f->LookupDataSet->Active())
        rows = std::min(rows, std::max(1, FDataList->RecordCount()));
    FDataList->SetRowCount(rows);
    TInplaceEditList::DropDown();
}

void TDBGridInplaceEdit::CloseUp(bool Accept)
{
    if (!FUseDataList || PickListActive()) {
        TInplaceEditList::CloseUp(Accept);
        return;
    }
    if (!ListVisible())
        return;
    // The chosen key is read before the list is closed and unbound.
    const QVariant value = FDataList->KeyValue();
    TInplaceEditList::CloseUp(false);
    FDataList->SetListSource(nullptr);
    FLookupSource.SetDataSet(nullptr);
    if (!Accept)
        return;
    TField* f = FDBGrid->SelectedField();
    TField* key = LookupKeyField(f);
    // Writing needs a writable key field and a record in edit state; otherwise the choice is
    // dropped.
    if (!key || !key->CanModify() || !FDBGrid->DataLink()->Edit())
        return;
    key->SetAsVariant(value);
    // The editor and a later write of the cell show the chosen row's text
    // (the lookup field itself follows the key as it is set).
    const QString text = f->LookupDataSet->Lookup(f->LookupKeyFields, {value}, f->LookupResultField).toString();
    FDBGrid->FEditText = text;
    SetText(text);
    // The editor's start text is set to the chosen text so it does not count as typed, and leaving
    // it does not write the text as an edit.
    Modified = false;
    FDBGrid->FEditorStartText = Text();
    FDBGrid->Invalidate();
}

void TDBGridInplaceEdit::KeyPress(QChar& Key)
{
    // While the list is open, typed characters search it; Enter and Escape pass on to the editor.
    if (FUseDataList && ListVisible() && !Key.isNull() && Key != QLatin1Char('\r') && Key != QChar(27)) {
        FDataList->ProcessSearchKey(Key);
        if (Key.isNull())
            return;
    }
    TInplaceEditList::KeyPress(Key);
}

void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (FUseDataList && ListVisible() && !(Shift & ssAlt)) {
        // Arrows and page keys move the list selection instead of the cell; a target below 0 lands
        // on the first row. -2 marks keys the list does not take.
        int target = FDataList->RecordIndex();
        const int page = FDataList->RowCount();
        switch (Key) {
        case VK_UP: target -= 1; break;
        case VK_DOWN: target += 1; break;
        case VK_PRIOR: target -= page; break;
        case VK_NEXT: target += page; break;
        default: target = -2; break;
        }
        if (target != -2) {
            FDataList->SelectRow(std::max(0, target));
            Key = 0;
            return;
        }
    }
    TInplaceEditList::KeyDown(Key, Shift);
}

TInplaceEdit* TCustomDBGrid::CreateEditor() { return new TDBGridInplaceEdit(this); }

void TCustomDBGrid::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

void TCustomDBGrid::EditorKeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE && FInplaceEdit) {
        // First Escape: the cell shows the field's value again; the record
        // stays in edit mode until a second Escape cancels it.
        FDataLink.Reset();
        TCustomGrid::EditorKeyDown(Key, Shift);
        return;
    }
    // Other keys go to the base editor handling unchanged.
    TCustomGrid::EditorKeyDown(Key, Shift);
}
