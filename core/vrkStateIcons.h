#pragma once
// The state pictures of the main window's guidance steps and status boxes: a
// question (the step waits for the operator), OK, OK in grey (a card is
// being handled) and attention; and the web box's upload and download
// pictures. Each picture carries its sign as its text,
// so that what the operator sees can also be read (the test driver reads it).

class TComponent;
class TImage;
class TWinControl;

enum TStateIcon { siQuestion, siOK, siGrayOK, siAttention, siUpload, siDownload };

// A 24 x 24 picture control on Parent showing Icon.
TImage* MakeStateIcon(TComponent* Owner, TWinControl* Parent, const char* Name, TStateIcon Icon, int Left, int Top);
// Shows Icon on a picture control MakeStateIcon made.
void ShowStateIcon(TImage* Image, TStateIcon Icon);
// Shows on Image the picture (and sign) that From holds.
void ShowStateIconOf(TImage* Image, TImage* From);
