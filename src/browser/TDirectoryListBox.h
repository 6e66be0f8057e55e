#pragma once

#include <QListWidget>

// The window's place for this list: a list box that reports its click and change events. What
// it lists comes with the browser.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

signals:
    // A click in the list (the control's click event).
    void Click();
    // The chosen entry changed (its change event).
    void Change();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
