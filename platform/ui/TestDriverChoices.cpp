/*
 * Turns a driver command's text into a choice in a radio group, tab control, page control or
 * lookup combo box, and reads back or locates what is chosen. DriverChoiceFor dispatches on the
 * target's dynamic type and returns a TDriverChoice. Its Error is set when nothing matches;
 * otherwise its Action makes the choice later through the control's own events. The lookup happens
 * when the command arrives, so a found choice is already fixed to an index or key before its
 * action runs. DriverChoicePlace and DriverChoiceText use the same caption matching through
 * ChoiceIndex.
 */
#include "platform/ui/TestDriverChoices.h"

#include "platform/database/DataSet.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TabControl.h"

#include <QStringList>

namespace {

// Every '&' is dropped, along with surrounding spaces, so "&File " and "File" compare equal; a
// doubled "&&" loses both signs as well.
QString WithoutAccelerator(QString Caption)
{
    return Caption.remove(QLatin1Char('&')).trimmed();
}

// The index of the caption equal to Text, else Text read as an index.
int ChoiceIndex(const QStringList& Captions, const QString& Text)
{
    // Captions are tried first, so a tab captioned "2" at index 0 is chosen by the text "2" before
    // index 2 would be. Only when no caption matches does the text count as an index: with three
    // captions "1" gives 1, while "5", "-1" or "x" give -1.
    for (int i = 0; i < Captions.size(); ++i)
        if (WithoutAccelerator(Captions[i]) == WithoutAccelerator(Text))
            return i;
    bool isNumber = false;
    const int index = Text.toInt(&isNumber);
    return isNumber && index >= 0 && index < Captions.size() ? index : -1;
}

TDriverChoice TabChoice(TCustomTabControl* Tabs, const QString& Text)
{
    // Handled is true from here on, even when Error is set below, so the caller knows the control
    // was recognised and should report the error.
    TDriverChoice c{true, {}, {}};
    const int index = ChoiceIndex(Tabs->Tabs(), Text);
    if (index < 0) {
        c.Error = QStringLiteral("no tab ") + Text;
        return c;
    }
    // The lambda keeps the control pointer and the index, not the text. It does nothing when the
    // tab is already chosen or CanChange refuses; otherwise it sets the index before calling
    // Change, so handlers see the new tab.
    c.Action = [Tabs, index] {
        if (index == Tabs->TabIndex() || !Tabs->CanChange())
            return;
        Tabs->SetTabIndex(index);
        Tabs->Change();
    };
    return c;
}

TDriverChoice PageChoice(TPageControl* Pages, const QString& Text)
{
    TDriverChoice c{true, {}, {}};
    QStringList captions;
    // Hidden tabs get an empty caption, so they never match a real caption while each page keeps
    // its own index. An empty text or a number naming a hidden page still finds it, and the check
    // below then refuses it.
    for (int i = 0; i < Pages->PageCount(); ++i)
        captions << (Pages->Pages(i)->TabVisible() ? Pages->Pages(i)->Caption() : QString());
    const int index = ChoiceIndex(captions, Text);
    if (index < 0 || !Pages->Pages(index)->TabVisible()) {
        c.Error = QStringLiteral("no tab ") + Text;
        return c;
    }
    // This mirrors a click on the tab: OnChanging may veto through allow, and OnChange fires only
    // after SetActivePage. Nothing runs when the page is already active.
    c.Action = [Pages, index] {
        TTabSheet* page = Pages->Pages(index);
        if (page == Pages->ActivePage())
            return;
        bool allow = true;
        if (Pages->OnChanging)
            Pages->OnChanging(Pages, allow);
        if (!allow)
            return;
        Pages->SetActivePage(page);
        if (Pages->OnChange)
            Pages->OnChange(Pages);
    };
    return c;
}

// The key of the list row whose shown text (or first list field) is Text.
QVariant LookupKey(TDBLookupComboBox* Box, const QString& Text)
{
    // Without an active list dataset there is no key, and the invalid QVariant makes the caller
    // answer "no item".
    TDataSet* d = Box->ListSource() ? Box->ListSource()->DataSet() : nullptr;
    if (!d || !d->Active())
        return QVariant();
    // ListField may name several fields separated by ';'. Each field found adds its display text,
    // the parts are joined with two spaces, and a row matches either that joined text or its first
    // part alone. For "Code;Name" and a row "A1", "Alpha", both "A1  Alpha" and "A1" match.
    const QStringList names = Box->ListField.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariant key;
    // The dataset's active-record override is saved before the scan and restored after it, while
    // each row is made active in turn. The loop stops at the first row that yields a valid key.
    const int old = d->ActiveRecordOverride();
    for (int row = 0; row < d->RecordCount() && !key.isValid(); ++row) {
        d->SetActiveRecordOverride(row);
        QStringList parts;
        for (const QString& n : names)
            if (TField* f = d->FindField(n.trimmed()))
                parts << f->DisplayText();
        // A matching row whose KeyField cannot be found leaves key invalid, so the scan goes on to
        // later rows.
        if (!parts.isEmpty() && (parts.join(QStringLiteral("  ")) == Text || parts.first() == Text))
            if (TField* k = d->FindField(Box->KeyField))
                key = k->AsVariant();
    }
    d->SetActiveRecordOverride(old);
    return key;
}

TDriverChoice LookupChoice(TDBLookupComboBox* Box, const QString& Text)
{
    TDriverChoice c{true, {}, {}};
    // A read-only box is reported as such before any scan, instead of as a missing item.
    if (Box->ReadOnly) {
        c.Error = Box->Name() + QStringLiteral(" is read-only");
        return c;
    }
    const QVariant key = LookupKey(Box, Text);
    if (!key.isValid()) {
        c.Error = QStringLiteral("no item ") + Text;
        return c;
    }
    // The key is found now but applied later, through the drop-down list, in the order a keyboard
    // choice takes: focus, open, mark the row, then close with acceptance.
    c.Action = [Box, key] {
        if (Box->CanFocus())
            Box->SetFocus();
        Box->DropDown();
        // A box whose field cannot change keeps its list closed.
        if (!Box->ListVisible())
            return;
        Box->DataList()->SetKeyValue(key);
        Box->CloseUp(true);
    };
    return c;
}

// A radio group's line by its caption or index, chosen as a click on its
// button chooses it.
TDriverChoice RadioGroupChoice(TCustomRadioGroup* Group, const QString& Text)
{
    TDriverChoice c{true, {}, {}};
    // The line must also have a button, and that button must be enabled; a disabled line is
    // reported as missing. The action goes through the button's Click rather than setting
    // ItemIndex directly.
    const int index = ChoiceIndex(Group->Items(), Text);
    if (index < 0 || index >= Group->ButtonCount() || !Group->Buttons(index)->Enabled()) {
        c.Error = QStringLiteral("no line ") + Text;
        return c;
    }
    c.Action = [Group, index] { Group->Buttons(index)->Click(); };
    return c;
}

}  // namespace

// An unrecognised target gets a default TDriverChoice, whose Handled is false, so the caller can
// tell that the control is none of these.
TDriverChoice DriverChoiceFor(TComponent* Target, const QString& Text)
{
    if (auto* group = dynamic_cast<TCustomRadioGroup*>(Target))
        return RadioGroupChoice(group, Text);
    if (auto* tabs = dynamic_cast<TCustomTabControl*>(Target))
        return TabChoice(tabs, Text);
    if (auto* pages = dynamic_cast<TPageControl*>(Target))
        return PageChoice(pages, Text);
    if (auto* box = dynamic_cast<TDBLookupComboBox*>(Target))
        return LookupChoice(box, Text);
    return TDriverChoice{};
}

// Only tab and page controls have a place; other targets return with Handled false. Error is set
// when no caption or index matches or the tab's rectangle is empty, but the rectangle is still
// copied into the result.
TDriverChoicePlace DriverChoicePlace(TComponent* Target, const QString& Text)
{
    TDriverChoicePlace place;
    int index = -1;
    TRect r;
    if (auto* tabs = dynamic_cast<TCustomTabControl*>(Target)) {
        index = ChoiceIndex(tabs->Tabs(), Text);
        r = tabs->TabRect(index);
    } else if (auto* pages = dynamic_cast<TPageControl*>(Target)) {
        QStringList captions;
        for (int i = 0; i < pages->PageCount(); ++i)
            captions << (pages->Pages(i)->TabVisible() ? pages->Pages(i)->Caption() : QString());
        index = ChoiceIndex(captions, Text);
        r = pages->TabRect(index);
    } else {
        return place;
    }
    place.Handled = true;
    if (index < 0 || r.Width() <= 0 || r.Height() <= 0)
        place.Error = QStringLiteral("no tab ") + Text;
    place.Left = r.Left;
    place.Top = r.Top;
    place.Width = r.Width();
    place.Height = r.Height();
    return place;
}

// Handled is set true first and cleared only when no case matches. Tab and radio captions lose
// their accelerators, so the answer matches what set accepts. An out-of-range index gives an empty
// string through QStringList::value.
QString DriverChoiceText(TComponent* Target, bool& Handled)
{
    Handled = true;
    if (auto* tabs = dynamic_cast<TCustomTabControl*>(Target))
        return tabs->TabIndex() >= 0 ? WithoutAccelerator(tabs->Tabs().value(tabs->TabIndex())) : QString();
    if (auto* pages = dynamic_cast<TPageControl*>(Target))
        return pages->ActivePage() ? WithoutAccelerator(pages->ActivePage()->Caption()) : QString();
    if (auto* box = dynamic_cast<TDBLookupComboBox*>(Target))
        return box->Text();
    if (auto* group = dynamic_cast<TCustomRadioGroup*>(Target))
        return group->ItemIndex() >= 0 ? WithoutAccelerator(group->Items().value(group->ItemIndex())) : QString();
    Handled = false;
    return QString();
}
