#pragma once
// Two settings of a combo box's drop-down list: its items drawn through the
// box's DrawItem also in the styles that are not owner-drawn (a box that keeps
// its edit field or stays a pick list but shows columns in its list; a pick
// list's closed box is then drawn by DrawItem too), and an update bracket in
// which item changes reach the list once, at the end.

class TComboBox;

// The box widget's property naming the key (VK_RETURN, VK_ESCAPE) with which
// its list just picked or closed; the key then reaches the box as well.
inline constexpr char ComboListTookKey[] = "sorvexComboListTookKey";

void SetComboListOwnerDrawn(TComboBox* Combo, bool Value);
// True for the owner-drawn styles and for a list set to be owner-drawn.
bool ComboListOwnerDrawn(const TComboBox* Combo);
void BeginComboUpdate(TComboBox* Combo);
void EndComboUpdate(TComboBox* Combo);
