/*
 * Sets the hint on the box and, for an editable box, on its edit field; a null combo does nothing.
 */
#include "platform/ui/ComboHint.h"

#include "platform/ui/StdCtrls.h"

#include <QComboBox>
#include <QLineEdit>

void SetComboTextHint(TComboBox* Combo, const QString& Hint)
{
    auto* box = qobject_cast<QComboBox*>(Combo ? Combo->Widget() : nullptr);
    if (!box)
        return;
    box->setPlaceholderText(Hint);
    if (QLineEdit* field = box->lineEdit())
        field->setPlaceholderText(Hint);
}
