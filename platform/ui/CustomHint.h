#pragma once
// A hint with a title over its text. Given to a control, it pops up in place
// of the control's plain hint when the mouse rests on the control; the
// control's ShowHint still decides whether any hint pops up there.

#include "platform/rtl/Component.h"

#include <QString>

class TControl;

class TCustomHint : public TComponent {
public:
    explicit TCustomHint(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    // What pops up: the title in bold over the text; empty when both are.
    QString TipText() const;

private:
    QString FTitle;
    QString FDescription;
};

// Makes Hint pop up over Control instead of its plain hint (nullptr: the
// plain hint again). A hint with neither title nor text leaves the plain one.
void SetControlCustomHint(TControl* Control, TCustomHint* Hint);
