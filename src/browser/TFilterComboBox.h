#pragma once

#include <QComboBox>

// The window's place for this chooser: a non-editable combo box that reports its click and
// change events. What it lists comes with the browser.
class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

signals:
    // The user chose an entry (the control's click event).
    void Click();
    // The chosen entry changed (its change event).
    void Change();
};
