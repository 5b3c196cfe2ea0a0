#pragma once
// The program's group boxes lay out their own children with layout lines
// (ChildCompsPos), so that what a window places in a box follows the box
// when it widens or narrows. A window places the children where they belong
// at the box's first size and says for each how it follows: the lines are
// written from those places. A box with a message line grows and shrinks
// with the lines its message needs.

#include "components/base/rGroupBox.h"
#include "components/framed/FcLabel.h"

#include <QObject>
#include <memory>
#include <vector>

// How one child follows its box: across (none, the right edge kept "R",
// stretched to the right "E", or a column "C"/"CL"/"CR" of Columns) and
// down (none, stretched to the bottom "E", the bottom kept "B").
struct TBoxPlace {
    TControl* Child;
    TrGroupBoxVerticalAlignment Across = gbvaNothing;
    TrGroupBoxHorizontalAlignment Down = gbhaNothing;
    int Column = 0;
    int Columns = 0;
};

// Writes one layout line per child, in the order given (which is also the
// order the Tab key takes), keeping each child's distance from the box's
// right and bottom edges as the child now lies, and switches the box's
// layout on. The children are named: a line finds its child by name.
void LayOutFromPlaces(TrGroupBox* Box, const std::vector<TBoxPlace>& Places);

// A status box's message: word-wrapped over as many lines as its text needs
// at the width its box gives it; the box grows or shrinks by what the
// message's height changes, and what lies below the message moves with the
// box's foot. Fitted again whenever its text changes or its box lays out.
class TBoxMessageLine : public TFcLabel {
public:
    explicit TBoxMessageLine(TComponent* AOwner);
    // The height the text needs at the line's present width (one line when empty).
    int NeededHeight();
    // Gives the line that height (or that of a picture beside it, when
    // taller) and moves the box's foot and the children
    // below the line by the change; nothing while the box is minimised.
    void FitBox();
    // FitBox once the window has finished placing its controls: a box that
    // changes its height while its column is stacking its boxes would be
    // stacked with its old one.
    void FitBoxSoon();

protected:
    void TextChanged() override;

private:
    std::unique_ptr<QObject> FFitGuard = std::make_unique<QObject>();
    bool FFitQueued = false;
};

// Keeps Box fitted to its message Line after each of its layouts.
void FitBoxToMessage(TrGroupBox* Box, TBoxMessageLine* Line);
