#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace {

TCommonDialogHook& Hook()
{
    static TCommonDialogHook hook;
    return hook;
}

bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// "Desc|*.a;*.b|Other|*.c" becomes Qt's "Desc (*.a *.b);;Other (*.c)".
QString QtFilter(const QString& Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return out.join(QStringLiteral(";;"));
}

}  // namespace

TCommonDialogHook SetCommonDialogHook(TCommonDialogHook NewHook)
{
    TCommonDialogHook old = std::move(Hook());
    Hook() = std::move(NewHook);
    return old;
}

bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value)
{
    if (Hook())
        return Hook()(nullptr, Value);
    if (!HasWidgets())
        return false;
    bool ok = false;
    const QString v = QInputDialog::getText(nullptr, Caption, Prompt, QLineEdit::Normal, Value, &ok);
    if (ok)
        Value = v;
    return ok;
}

QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default)
{
    QString v = Default;
    return InputQuery(Caption, Prompt, v) ? v : Default;
}

namespace {

// The file dialog with the filter entry FilterIndex (counted from 1) chosen;
// on acceptance FilterIndex names the entry the user left chosen.
QStringList RunFileDialog(TOpenDialog& D, bool Save, const QString& Dir, QFileDialog::Options Opts)
{
    QFileDialog dlg(nullptr, D.Title, Dir);
    dlg.setOptions(Opts);
    dlg.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // an open dialog takes a name of no file only without ofFileMustExist
    dlg.setFileMode(Save                                  ? QFileDialog::AnyFile
                    : (D.Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                    : (D.Options & ofFileMustExist)    ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    const QStringList filters = QtFilter(D.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        dlg.selectNameFilter(filters[std::clamp(D.FilterIndex, 1, int(filters.size())) - 1]);
    }
    if (dlg.exec() != QDialog::Accepted)
        return {};
    // the dialog names the chosen entry as listed, its patterns left out
    const QString chosen = dlg.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen || filters[i].startsWith(chosen + QLatin1String(" ("))) {
            D.FilterIndex = int(i) + 1;
            break;
        }
    return dlg.selectedFiles();
}

}  // namespace

bool TOpenDialog::Execute()
{
    QString dummy;
    if (Hook())
        return Hook()(this, dummy);
    if (!HasWidgets())
        return false;
    QString dir = InitialDir.isEmpty() ? FileName : InitialDir + QLatin1Char('/') + FileName;
    // The list shows each entry's description as written, without Qt's
    // pattern list added after it.
    QFileDialog::Options opts = QFileDialog::HideNameFilterDetails;
    if (!(Options & ofOverwritePrompt))
        opts |= QFileDialog::DontConfirmOverwrite;
    const QStringList chosen = RunFileDialog(*this, FSave, dir, opts);
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return false;
    if (FSave) {
        QString f = chosen.front();
        if (!DefaultExt.isEmpty() && QFileInfo(f).suffix().isEmpty())
            f += QLatin1Char('.') + DefaultExt;
        FileName = f;
        return true;
    }
    Files = chosen;
    FileName = Files.front();
    return true;
}

namespace {

// The family's style closest to the font's weight and slant; of equals the
// plainest name ("Book" before "Condensed", "Bold" before "Condensed Bold").
QString MatchingStyle(const QFont& Font)
{
    QString best;
    int bestDistance = 0;
    for (const QString& style : QFontDatabase::styles(Font.family())) {
        const QFont face = QFontDatabase::font(Font.family(), style, 10);
        const int distance = std::abs(face.weight() - Font.weight()) + (face.italic() != Font.italic() ? 10000 : 0);
        if (best.isEmpty() || distance < bestDistance || (distance == bestDistance && style.size() < best.size())) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

// Whether the family has a face of that slant.
bool HasSlant(const QString& Family, bool Italic)
{
    const QStringList styles = QFontDatabase::styles(Family);
    return std::any_of(styles.begin(), styles.end(), [&](const QString& style) { return QFontDatabase::italic(Family, style) == Italic; });
}

QIcon Swatch(TColor Color)
{
    QPixmap p(16, 12);
    p.fill(ToQColor(Color));
    QPainter(&p).drawRect(0, 0, 15, 11);
    return QIcon(p);
}

// The text colour goes with the font: a colour list under the dialog's
// effects, the 16 standard colours by name and the font's own colour when it
// is none of them. The sample shows the text in the colour chosen.
QComboBox* AddFontColorChoice(QFontDialog& Dialog, TColor Current)
{
    QGroupBox* effects = nullptr;
    QLineEdit* sample = nullptr;
    for (QGroupBox* box : Dialog.findChildren<QGroupBox*>()) {
        if (!box->findChildren<QCheckBox*>().isEmpty())
            effects = box;
        else if (QLineEdit* e = box->findChild<QLineEdit*>())
            sample = e;
    }
    auto* combo = new QComboBox(effects ? static_cast<QWidget*>(effects) : &Dialog);
    combo->setObjectName(QStringLiteral("fontColor"));
    auto add = [&](TColor Color, const QString& Name) { combo->addItem(Swatch(Color), Name, QVariant(int(Color))); };
    for (int i = 0; i < 16; ++i) {
        TColor c = clBlack;
        IdentToColor(ColorIdentAt(i), c);
        add(c, ColorIdentAt(i).mid(2));
    }
    int index = combo->findData(QVariant(int(Current)));
    if (index < 0) {
        QString ident;
        add(Current, ColorToIdent(Current, ident) ? ident.mid(2) : QStringLiteral("Custom"));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    auto* label = new QLabel(QStringLiteral("Color:"), combo->parentWidget());
    label->setBuddy(combo);
    if (auto* box = effects ? qobject_cast<QBoxLayout*>(effects->layout()) : nullptr) {
        box->addWidget(label);
        box->addWidget(combo);
    } else if (auto* layout = Dialog.layout()) {
        layout->addWidget(label);
        layout->addWidget(combo);
    }
    auto showColor = [sample, combo] {
        if (!sample)
            return;
        QPalette p = sample->palette();
        p.setColor(QPalette::Text, ToQColor(TColor(combo->currentData().toInt())));
        sample->setPalette(p);
    };
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, showColor);
    showColor();
    return combo;
}

}  // namespace

bool TFontDialog::Execute()
{
    QString dummy;
    if (Hook())
        return Hook()(this, dummy);
    if (!HasWidgets())
        return false;
    // The dialog speaks points, the font keeps pixels at its own resolution:
    // the size goes in and comes back through that resolution, so a font
    // confirmed unchanged keeps its height.
    const int ppi = Font.PixelsPerInch > 0 ? Font.PixelsPerInch : ScreenPixelsPerInch();
    QFont shown = Font.ToQFont();
    shown.setPointSizeF(shown.pixelSize() * 72.0 / ppi);
    // The dialog marks the family's style by name; without one it marks the
    // first in its list (an oblique face, say) and a font confirmed unchanged
    // would come back slanted.
    shown.setStyleName(MatchingStyle(shown));
    // the toolkit's own dialog, so the colour choice can be added to it
    QFontDialog dlg(shown);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    QComboBox* color = AddFontColorChoice(dlg, Font.Color());
    // Another family picked keeps the weight and slant marked so far: the
    // dialog marks the new family's face closest to them. Left to itself it
    // marks the style of the same name, else the first it lists (for "DejaVu
    // Serif", which has no "Regular", its "Condensed Italic"), and a font
    // chosen that way comes out in a style nobody picked.
    QString markedFamily = shown.family();
    QFont marked = shown;
    bool remarking = false;
    QObject::connect(&dlg, &QFontDialog::currentFontChanged, &dlg, [&](const QFont& Current) {
        if (remarking)
            return;
        if (Current.family() == markedFamily) {
            marked = Current;
            return;
        }
        markedFamily = Current.family();
        QFont wanted = Current;
        wanted.setWeight(marked.weight());
        wanted.setItalic(marked.italic());
        const QString style = MatchingStyle(wanted);
        if (style.isEmpty() || style == Current.styleName())
            return;
        wanted.setStyleName(style);
        remarking = true;
        dlg.setCurrentFont(wanted);
        remarking = false;
    });
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QFont f = dlg.selectedFont();
    // The dialog shows the face a name draws as ("Liberation Sans" for
    // "Tahoma"); that face given back keeps the font's own name. A family
    // the dialog tags with its foundry ("Nimbus Sans [urw]") is stored by
    // its plain name, the name other programs know it by, drawn as the same family.
    const QString family = FamilyWithoutFoundry(f.family());
    if (family.compare(FamilyWithoutFoundry(shown.family()), Qt::CaseInsensitive) != 0)
        Font.SetName(family);
    const int px = f.pointSizeF() > 0 ? int(std::lround(f.pointSizeF() * ppi / 72.0)) : f.pixelSize();
    if (px > 0)
        Font.SetHeight(-px);
    // A family with no face of the font's slant cannot show it; the program
    // draws the slant all the same, so the family kept keeps it.
    const bool italic = f.family() == shown.family() && !HasSlant(shown.family(), shown.italic()) ? shown.italic() : f.italic();
    Font.SetStyle((f.bold() ? fsBold : 0) | (italic ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) | (f.strikeOut() ? fsStrikeOut : 0));
    Font.SetColor(TColor(color->currentData().toInt()));
    return true;
}

bool TColorDialog::Execute()
{
    QString dummy;
    if (Hook())
        return Hook()(this, dummy);
    if (!HasWidgets())
        return false;
    const QColor c = QColorDialog::getColor(ToQColor(Color));
    if (!c.isValid())
        return false;
    Color = FromQColor(c);
    return true;
}
