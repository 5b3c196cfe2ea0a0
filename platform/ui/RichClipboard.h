#pragma once
// What a piece of text copied from our rich text editors offers other
// programs: the plain text, HTML and OpenDocument text that the window
// system's editors exchange, a numbered or lettered paragraph as a list of
// its own kind, not as bullets. Included only by platform/ui sources.

class QMimeData;
class QTextCursor;

// Puts the formats of Selection's selected text into Data.
void SetRichClipboardFormats(QMimeData& Data, const QTextCursor& Selection);
