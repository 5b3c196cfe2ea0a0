/*
 * Shows a column's distinct values as a drop-down check list and turns the ticked ones into a
 * column filter. LoadList fills it. A grid handler may supply the items through
 * OnLoadFunnelFilter; otherwise LoadList walks the dataset twice, first the values the filter
 * shows (ticked), then those it hides (unticked). It then sorts them and puts "(select all)" on
 * top. Ok joins the ticked values with OR and hands the text to the grid's handler or to the
 * column filter store. "Filter..." opens the condition dialog instead. The form hides when it
 * loses activation.
 */
#include "components/grid/TrDBGridFilterForm.h"

#include "components/base/ParioCompGlobalCfg.h"
#include "components/base/rListBoxes.h"
#include "components/base/rdlg.h"
#include "components/base/rtool.h"
#include "components/grid/TrDBGridColumnFilters.h"
#include "components/grid/TrDBGridFilterBar.h"
#include "components/grid/TrDBGridFilterCondForm.h"
#include "components/grid/TrDBGridFilterGlyphs.h"
#include "components/grid/rDBGrid.h"
#include "components/grid/rdbtool.h"
#include "platform/database/DataSet.h"
#include "platform/database/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/GridFilterTexts.h"

#include <algorithm>
#include <numeric>

TrDBGridFilterForm::TrDBGridFilterForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(133);
    SetClientHeight(152);
    Constraints.MinWidth = 128;
    Constraints.MinHeight = 150;
    Font()->SetName(QStringLiteral("Tahoma"));
    Font()->SetHeight(-11);
    tbTop = new TToolBar(this);
    tbTop->SetParent(this);
    tbTop->SetAlign(alTop);
    tbTop->SetShowCaptions(true);
    tbTop->SetButtonWidth(52);
    ImgList = MakeFunnelListImages(this);
    tbTop->Images = ImgList;
    // Room for a picture above each caption.
    tbTop->SetButtonHeight(36);
    tbTop->SetHeight(38);
    tbEnter = new TToolButton(this);
    tbEnter->SetParent(tbTop);
    tbEnter->SetCaption(gridfiltxt::FilterDots);
    tbEnter->SetHint(gridfiltxt::EnterFilterCondition);
    tbEnter->SetImageIndex(0);
    tbEnter->OnClick = [this](TComponent*) { tbEnterClick(); };
    auto* sep = new TToolButton(this);
    sep->SetParent(tbTop);
    sep->SetStyle(tbsSeparator);
    sep->SetWidth(8);
    tbClear = new TToolButton(this);
    tbClear->SetParent(tbTop);
    tbClear->SetHint(gridfiltxt::Clear);
    tbClear->SetImageIndex(1);
    tbClear->OnClick = [this](TComponent*) { tbClearClick(); };
    tbTop->SetButtonWidth(52);
    pBtn = new TPanel(this);
    pBtn->SetParent(this);
    pBtn->SetAlign(alBottom);
    pBtn->SetHeight(32);
    pBtn->SetBevelOuter(bvNone);
    btOk = new TButton(this);
    btOk->SetParent(pBtn);
    btOk->SetBounds(4, 4, 58, 24);
    btOk->SetCaption(gridfiltxt::Ok);
    // Enter in the form presses Ok, and Esc presses Cancel.
    btOk->SetDefault(true);
    btOk->OnClick = [this](TComponent*) { SetFilter(); };
    btCancel = new TButton(this);
    btCancel->SetParent(pBtn);
    btCancel->SetBounds(66, 4, 58, 24);
    btCancel->SetCaption(gridfiltxt::Cancel);
    btCancel->SetCancel(true);
    btCancel->OnClick = [this](TComponent*) { btCancelClick(); };
    chAnd = new TCheckBox(this);
    chAnd->SetParent(this);
    chAnd->SetAlign(alBottom);
    chAnd->SetHeight(20);
    chAnd->SetCaption(gridfiltxt::AddToActFilter);
    // Hidden here. WantedHeight counts its height only when it is shown.
    chAnd->SetVisible(false);
    CheckBoxList = new TrCheckListBox(this);
    CheckBoxList->SetParent(this);
    CheckBoxList->SetAlign(alClient);
    CheckBoxList->OnClickCheck = [this](TComponent*) { CheckBoxListClickCheck(); };
    // A value is ticked by a double click on its text as well as on its box.
    CheckBoxList->CheckboxUpdateMode = chmItemDblClick;
    CheckBoxList->SetStyle(lbOwnerDrawFixed);
    CheckBoxList->OnDrawItem = [this](TWinControl*, int Index, const TRect& R, TOwnerDrawState State) {
        CheckBoxListDrawItem(Index, R, State);
    };
    // A click outside the form deactivates it, which closes it without applying anything.
    OnDeactivate = [this](TComponent*) { Hide(); };
}

void TrDBGridFilterForm::AddToList(const QString& DisplayText, const QString& ValueText, bool Checked)
{
    // ValueList, ValueChecked and ValueWithinSecond are parallel, with one entry per distinct
    // value. DisplayValue maps each display row to its value's index. Any unticked value clears
    // CheckAll. The widest text, leaving out Empty, sets maxw for the aligned drawing.
    ValueList << ValueText;
    ValueChecked.push_back(Checked);
    ValueWithinSecond.push_back(false);
    DisplayList << DisplayText;
    DisplayValue.push_back(int(ValueList.size()) - 1);
    if (!Checked)
        CheckAll = false;
    if (DisplayText != gridfiltxt::Empty)
        maxw = std::max(maxw, CheckBoxList->Canvas()->TextWidth(DisplayText));
}

void TrDBGridFilterForm::LoadPass(bool Checked, QHash<QString, int>& Seen)
{
    const bool memo = IsMemoField(DisplayField);
    const bool datetime = IsDateTimeField(ValueField);
    // Large sizes (or a size the dataset cannot tell) show their progress
    // and can be aborted; Abort ends the walk at once.
    const int n = DS->RecordCount();
    const bool progress = n < 0 || n > 1000;
    const auto abort = [this](TComponent*) { Aborted = true; };
    if (progress)
        ShowInfoEx(gridfiltxt::Loading, Gr, abort);
    else
        WCursor();
    int index = 0;
    for (DS->First(); !DS->Eof() && !Aborted; DS->Next(), ++index) {
        // The progress is redrawn every 100 records as a rounded percent: with n 3000 and index
        // 1500 it is (150000 + 1500) / 3000 = 50. An unknown size shows 0.
        if (progress && index % 100 == 0)
            ShowInfoProgressBar(gridfiltxt::Loading, Gr, abort, n > 0 ? (index * 100 + n / 2) / n : 0);
        QString display, value;
        // A null is listed as the Empty text, in both the display and the value list.
        // CheckedFilterText turns it back into a null test.
        if (DisplayField->IsNull()) {
            display = value = gridfiltxt::Empty;
        } else {
            value = ValueField->AsString();
            display = memo ? DisplayField->AsString().left(200) : DisplayField->DisplayText();
        }
        // Values that differ only in case form one entry, keeping the first spelling and tick. So
        // a value seen in the ticked pass is not listed again unticked.
        const QString key = value.toLower();
        if (!Seen.contains(key)) {
            Seen.insert(key, int(ValueList.size()));
            AddToList(display, value, Checked);
        }
        // When the value's text, read back, differs from the stored date and time, records of this
        // value hold more than the text shows. The flag goes to the entry the value first got.
        if (datetime && !DisplayField->IsNull()) {
            TDateTime shown = 0;
            if (TryStrToDateTime(value, shown) && shown != ValueField->AsDateTime())
                ValueWithinSecond[size_t(Seen.value(key))] = true;
        }
        if (progress)
            Application->ProcessMessages();
    }
}

void TrDBGridFilterForm::LoadList(TDBGrid* Grid, TColumn* C)
{
    // FLoading is true only while the list loads. The Done guard clears it on every return and on
    // exceptions.
    FLoading = true;
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{FLoading};
    // 1.
    DisplayList.clear();
    DisplayValue.clear();
    ValueList.clear();
    ValueChecked.clear();
    ValueWithinSecond.clear();
    CheckBoxList->SetItems({});
    auto* DBGrid = dynamic_cast<TrDBGrid*>(Grid);
    // The drop-down lays out as its grid does.
    if (DBGrid)
        SetBiDiMode(DBGrid->BiDiMode());
    // A column that can't be listed leaves the list empty and keeps the grid, field and dataset
    // members from before.
    if (!DBGrid || !C || !C->Field() || !(IsSimpleField(C->Field()) || IsMemoField(C->Field())))
        return;
    // 2.
    Gr = DBGrid;
    GridCol = C;
    DS = DBGrid->DataSet();
    DisplayField = C->Field();
    ValueField = DisplayField;
    // A lookup column shows its looked-up text but filters on its key field, when the dataset has
    // a field by that name.
    if (DisplayField->FieldKind() == fkLookup)
        if (TField* key = DS->FindField(DisplayField->KeyFields))
            ValueField = key;
    CheckAll = true;
    // The condition dialog is offered only for a data field that isn't boolean, and Clear only
    // when the dataset is filtered.
    tbEnter->SetEnabled(DisplayField->FieldKind() == fkData && DisplayField->DataType() != ftBoolean);
    tbClear->SetEnabled(DS->Filtered());
    Aborted = false;
    maxw = 0;
    // The canvas takes the list's font so that AddToList measures texts as they will be drawn.
    CheckBoxList->Canvas()->Font()->Assign(*CheckBoxList->Font());
    // 3. The program may fill the list itself.
    bool loaded = false;
    // A handler that sets loaded to true skips the dataset walk and keeps its own order. The items
    // it added are kept either way.
    if (DBGrid->OnLoadFunnelFilter)
        DBGrid->OnLoadFunnelFilter(this, DS, DisplayField->FieldName(),
                                [this](const QString& D, const QString& V, bool C) { AddToList(D, V, C); }, loaded);
    // 4. The values the filter shows, checked; then those it hides.
    if (!loaded) {
        // Controls off, the current record kept on its screen row, the
        // dataset's events off; all back, with the filter, also on errors.
        const TCursor previous = Screen->Cursor();
        const TBookmark bm = DS->GetBookmark();
        const bool filtered = DS->Filtered();
        DS->DisableControls();
        DBGrid->SaveRowPos(true);
        DBGrid->SaveResetDatasetEvents(6);
        const auto restore = [&] {
            // Errors while filtering again or going back to the bookmark are swallowed. This way
            // the row position, events, controls, progress window and cursor are restored in any
            // case.
            try {
                DS->SetFiltered(filtered);
                if (DS->BookmarkValid(bm))
                    DS->GotoBookmark(bm);
            } catch (...) {
            }
            DBGrid->RestoreRowPos();
            DBGrid->RestoreDatasetEvents(6);
            DS->EnableControls();
            ShowInfo(QString(), nullptr);
            ChCursor(previous);
        };
        try {
            // Values the program listed already are not listed again.
            QHash<QString, int> seen;
            for (int i = 0; i < int(ValueList.size()); ++i)
                seen.insert(ValueList[i].toLower(), i);
            LoadPass(true, seen);
            // A second walk with the filter off adds, unticked, only the values the filter hides.
            // It is skipped after an abort, and when it adds any value, CheckAll is cleared.
            if (filtered && !Aborted) {
                DS->SetFiltered(false);
                const int before = int(ValueList.size());
                LoadPass(false, seen);
                if (int(ValueList.size()) > before)
                    CheckAll = false;
            }
        } catch (...) {
            // Restores before passing the error on. On the normal path, restore runs once below.
            restore();
            throw;
        }
        restore();
    }
    // The sort reorders row numbers, so each display text keeps its value index.
    std::vector<int> order(size_t(DisplayList.size()));
    std::iota(order.begin(), order.end(), 0);
    // Texts sort alphabetically without regard to case, as every other list of the grid does.
    std::function<int(const QString&, const QString&)> cmp = [](const QString& A, const QString& B) {
        return A.toCaseFolded().localeAwareCompare(B.toCaseFolded());
    };
    // Dates and numbers sort by their value, and other texts by the case-folded comparison above.
    if (loaded)
        cmp = [](const QString&, const QString&) { return 0; };  // the program's order
    else if (IsDateTimeField(DisplayField))
        cmp = static_cast<int (*)(const QString&, const QString&)>(SortDate);
    else if (dynamic_cast<TNumericField*>(DisplayField))
        cmp = static_cast<int (*)(const QString&, const QString&)>(SortNum);
    // before only when the other way round is after: two empty values answer
    // "first" both ways, which a sort may not be given
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        return cmp(DisplayList[A], DisplayList[B]) < 0 && cmp(DisplayList[B], DisplayList[A]) > 0;
    });
    QStringList display;
    std::vector<int> values;
    for (int i : order) {
        display << DisplayList[i];
        values.push_back(DisplayValue[size_t(i)]);
    }
    // 5. "(select all)" on top.
    DisplayList = QStringList{gridfiltxt::SelectAll} + display;
    DisplayValue = values;
    // Row 0 is "(select all)" and maps to no value (-1).
    DisplayValue.insert(DisplayValue.begin(), -1);
    CheckBoxList->SetItems(DisplayList);
    for (int i = 0; i < int(DisplayList.size()); ++i)
        CheckBoxList->SetChecked(i, CheckAll || (i > 0 && ValueChecked[size_t(DisplayValue[size_t(i)])]));
}

void TrDBGridFilterForm::CheckBoxListDrawItem(int Index, const TRect& R, TOwnerDrawState State)
{
    TCanvas* c = CheckBoxList->Canvas();
    c->Brush()->SetColor((State & odSelected) ? clHighlight : clWindow);
    c->FillRect(R);
    c->Font()->Assign(*CheckBoxList->Font());
    c->Font()->SetColor((State & odSelected) ? clHighlightText : clWindowText);
    const QString text = CheckBoxList->Items().value(Index);
    const TrDBGridCfg& cfg = ParioCompConfig.rDBGridCfg;
    // The "(select all)" row is bold when the grid configuration asks for it.
    if (Index == 0 && cfg.FilterListBoldSelectAll)
        c->Font()->SetStyle(fsBold);
    unsigned align = DT_LEFT;
    TRect t = Rect(R.Left + 2, R.Top, R.Right - 2, R.Bottom);
    // Right to left the text starts from the right, and so does the column
    // the aligned values line up in.
    const bool mirrored = UseRightToLeftAlignment();
    // Values line up in a column as wide as the widest value.
    if (cfg.FilterListUseColumnAlignment && Index > 0 && text != gridfiltxt::Empty && GridCol) {
        if (GridCol->Alignment() == taRightJustify)
            align = DT_RIGHT;
        else if (GridCol->Alignment() == taCenter)
            align = DT_CENTER;
        // Right or centred values are placed in a box maxw + 2 wide at the side where the text
        // starts. For example, with a text area 126 wide and maxw 60 the box is 62 wide, so
        // right-aligned values all end at the same x.
        if (align != DT_LEFT && t.Width() > maxw + 2) {
            if (mirrored)
                t.Left = t.Right - maxw - 2;
            else
                t.Right = t.Left + maxw + 2;
        }
    }
    c->Brush()->SetStyle(bsClear);
    // A clear brush keeps the filled row colour behind the text, and DT_NOPREFIX keeps an & in a
    // value as written.
    c->DrawText(text, t, DrawTextBiDiModeFlags(align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
    c->Brush()->SetStyle(bsSolid);
}

void TrDBGridFilterForm::CheckBoxListClickCheck()
{
    const int i = CheckBoxList->ItemIndex();
    // Row 0 ticks or clears all rows. Clearing any value clears row 0, but ticking the last clear
    // value doesn't tick row 0 again.
    if (i == 0) {
        const bool all = CheckBoxList->Checked(0);
        for (int k = 1; k < CheckBoxList->Count(); ++k)
            CheckBoxList->SetChecked(k, all);
    } else if (i > 0 && !CheckBoxList->Checked(i)) {
        CheckBoxList->SetChecked(0, false);
    }
}

QString TrDBGridFilterForm::CheckedFilterText() const
{
    // Returns no text, meaning no filter, when the list is empty, "(select all)" is ticked or
    // there is no value field. With nothing ticked the result is empty too.
    if (CheckBoxList->Count() == 0 || CheckBoxList->Checked(0) || !ValueField)
        return QString();
    QStringList conds;
    for (int i = 1; i < CheckBoxList->Count(); ++i) {
        if (!CheckBoxList->Checked(i))
            continue;
        const int at = DisplayValue[size_t(i)];
        QString v = ValueList[at];
        const bool isNull = v == gridfiltxt::Empty;
        // A value that is a date alone is written in the filter's date form;
        // one with a time of day stays whole, so it keeps its own records.
        // Where records hold a part of a second the text leaves out, the
        // value is its whole second: equal to the text, none of them would.
        TDateTime d = 0;
        if (!isNull && ValueWithinSecond[size_t(at)] && TryStrToDateTime(v, d)) {
            // The range is from the value up to, but not including, one second later. For example,
            // a text at 10:15:30 takes the records from 10:15:30 up to before 10:15:31.
            conds << QLatin1Char('(') +
                         MakeSQLCondAND({GetFilterCond(ValueField, v, false, QStringLiteral(">=")),
                                         GetFilterCond(ValueField, DateTimeToStr(IncSecond(d, 1)), false, QStringLiteral("<"))}) +
                         QLatin1Char(')');
            continue;
        }
        if (!isNull && IsDateTimeField(ValueField) && TryStrToDate(v, d))
            v = GetDateFieldFilterValue(d);
        // The Empty entry becomes a null test. A condition that comes back empty is left out.
        const QString c = GetFilterCond(ValueField, v, isNull, QString());
        if (!c.isEmpty())
            conds << c;
    }
    // Any ticked value passes the filter, so the conditions are joined with OR.
    return conds.join(QStringLiteral(" OR "));
}

void TrDBGridFilterForm::IntSetFilter(const QString& FilterText)
{
    if (!Gr || !DisplayField)
        return;
    // A grid handler takes over setting the filter. Only when it leaves result true does the form
    // close and the grid repaint and reread its filtered fields; otherwise the form stays open.
    if (Gr->OnSetColumnFilter) {
        bool result = true;
        Gr->OnSetColumnFilter(Gr, DS, ValueField, FilterText, QString(), this, result);
        if (result) {
            Hide();
            Gr->Invalidate();
            TrDBGridColumnFilters::Of(Gr)->RefreshFilteredFieldNames();
        }
        return;
    }
    // Without a handler, the store sets the field's filter and is passed chAnd's tick.
    TrDBGridColumnFilters::Of(Gr)->SetFilterForField(DisplayField, FilterText, chAnd->Checked(), true, true);
    Hide();
}

int TrDBGridFilterForm::WantedHeight() const
{
    // Rows times the item height plus the tool bar, the button panel and 18. For example, 10 rows
    // of 16 with the 38 and 32 set in the constructor give 160 + 38 + 32 + 18 = 248.
    return CheckBoxList->Count() * CheckBoxList->ItemHeight() + tbTop->Height() + pBtn->Height() + 18 +
           (chAnd->Visible() ? chAnd->Height() : 0);
}

void TrDBGridFilterForm::btCancelClick()
{
    Hide();
    if (Gr) {
        // The grid gets its own filtered field names again, and the bar forgets its last funnel
        // column.
        Gr->SetFilteredFieldNames(Gr->FilteredFieldNames());
        if (TrDBGridFilterBar* bar = TrDBGridFilterBar::Find(Gr))
            bar->ResetFilterDlgLastColIdx();
    }
}

void TrDBGridFilterForm::tbEnterClick()
{
    if (!Gr || !DisplayField)
        return;
    // The list closes before the dialog opens, just as a cancel would close it.
    btCancelClick();
    TrDBGridFilterCondForm dlg(Gr);
    dlg.SetBiDiMode(BiDiMode());
    dlg.InitCond(Gr, DisplayField);
    // The inputs are kept per field name for as long as the form lives, so the dialog reopens with
    // the last ones. They are stored only on Ok.
    TFilterCondInputs& saved = CondInputs[DisplayField->FieldName()];
    QStringList items = DisplayList.mid(1);
    // The dialog's text choices are the listed values without "(select all)", and without Empty
    // when it sorted first.
    if (!items.isEmpty() && items.first() == gridfiltxt::Empty)
        items.removeFirst();
    dlg.cbValText1_nostore->SetItems(items);
    dlg.LoadInputs(saved);
    if (dlg.ShowModal() == mrOk) {
        // The condition replaces the check list's choice and is applied the same way as Ok's text.
        IntSetFilter(dlg.FilterString);
        dlg.StoreInputs(saved);
    }
}
