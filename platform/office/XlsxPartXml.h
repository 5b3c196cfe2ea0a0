#pragma once
// The XML of a workbook's parts edited as text, so that what is not edited
// keeps every byte: attributes of start tags, elements found by their tag,
// and a worksheet's children placed in the order the schema gives them.

#include <QString>
#include <QStringList>

// The value of attribute Name in a start tag; empty when it has none.
QString Attr(const QString& Tag, const QString& Name);
// Sets (a null Value: removes) attribute Name of a start tag.
void SetAttr(QString& Tag, const QString& Name, const QString& Value);
// The start tag of an element.
QString StartTag(const QString& Element);
// An element's text or an attribute's value as the file holds it, back to
// plain characters: the named entities and the numeric character references
// ("&#10;", "&#x0A;"), in one pass so that "&amp;lt;" stays the text "&lt;".
QString XmlUnescaped(const QString& Text);

// The first element <Tag ...>...</Tag> or <Tag .../> of Xml; false when none.
bool FindElement(const QString& Xml, const QString& Tag, int& Start, int& Length);
// The elements <Tag ...>...</Tag> or <Tag .../> directly inside the first
// <Section>; Start and End get the bounds of the section's inside.
QStringList Children(const QString& Xml, const QString& Section, const QString& Tag, int* Start = nullptr, int* End = nullptr);

// Inserts Text before the first of the elements Following (in this order of
// the schema), else before the end tag of Root.
void InsertBefore(QString& Xml, const QString& Text, const QStringList& Following, const QString& Root);
// The worksheet children that follow Tag in the schema's order.
QStringList After(const QString& Tag);
// The fresh sheet's element Tag in place of the old sheet's own (or where
// the schema puts it); the old one stays when the fresh sheet has none.
void TakeElement(QString& Old, const QString& Fresh, const QString& Tag);

// A text's escapes as a workbook stores its cell texts: a character XML
// cannot carry (a carriage return, the other control characters) is
// "_xHHHH_" with four hexadecimal digits, and a text that holds such a
// sequence itself has the sequence's underscore written as "_x005F_".
// The text read back from what a file holds.
QString UnescapedText(const QString& Stored);
// What the file holds for a text: its own "_xHHHH_" sequences escaped (the
// writer escapes the control characters).
QString EscapedText(const QString& Text);
// The inside of a <t> element that holds Stored (what EscapedText gives),
// its control characters escaped as the writer escapes them.
QString StoredTextXml(const QString& Stored);
