#include "platform/ui/RichClipboard.h"

#include "platform/ui/RtfDocument.h"

#include <QBuffer>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <algorithm>
#include <memory>

namespace {

const QString FragmentStart = QStringLiteral("<!--StartFragment-->");

// The window system's HTML reader keeps nothing opened before the mark where
// the copied text starts, so a copy that starts in a list item would reach it
// without its list: the mark goes in front of the list instead. Other
// programs' readers skip the mark and lose nothing by the move.
QString StartBeforeTheList(QString Html)
{
    static const QRegularExpression itemStart(QStringLiteral("<li[^>]*>") + QRegularExpression::escape(FragmentStart));
    const QRegularExpressionMatch m = itemStart.match(Html);
    if (!m.hasMatch())
        return Html;
    const qsizetype list = std::max(Html.lastIndexOf(QLatin1String("<ol"), m.capturedStart()),
                                    Html.lastIndexOf(QLatin1String("<ul"), m.capturedStart()));
    if (list < 0)
        return Html;
    Html.remove(m.capturedEnd() - FragmentStart.size(), FragmentStart.size());
    Html.insert(list, FragmentStart);
    return Html;
}

}  // namespace

void SetRichClipboardFormats(QMimeData& Data, const QTextCursor& Selection)
{
    Data.setText(Selection.selection().toPlainText());
    // HTML and OpenDocument text know only the window system's own list
    // marks: the same selection of a copy whose lists carry those
    const std::unique_ptr<QTextDocument> marked(Selection.document()->clone());
    ExportLists(*marked);
    QTextCursor c(marked.get());
    c.setPosition(Selection.selectionStart());
    c.setPosition(Selection.selectionEnd(), QTextCursor::KeepAnchor);
    const QTextDocumentFragment exported = c.selection();
    Data.setData(QStringLiteral("text/html"), StartBeforeTheList(exported.toHtml()).toUtf8());
    QBuffer odf;
    odf.open(QIODevice::WriteOnly);
    if (QTextDocumentWriter(&odf, "ODF").write(exported))
        Data.setData(QStringLiteral("application/vnd.oasis.opendocument.text"), odf.data());
}
