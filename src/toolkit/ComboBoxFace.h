#pragma once

class QComboBox;

// Draws a drop-down list that cannot be typed into as the toolkit's look it: a field flat in
// the window colour (the combo box's Base), framed by a black line, with the chosen entry's
// picture and text, and the drop-down button at the right in the system button colour with its
// arrow. Nothing of the style's gradients is drawn.
class ComboBoxFace {
public:
    static void Paint(QComboBox& combo);
};
