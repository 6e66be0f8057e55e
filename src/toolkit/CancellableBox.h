#pragma once

#include "toolkit/FrameCentring.h"

#include <QDialog>

class QCloseEvent;
class QKeyEvent;
class QMoveEvent;
class QShowEvent;
class QVBoxLayout;
class TBitBtn;

// What the boxes that stand while the program waits share (the copy's progress, a medium that
// does not answer): caption the executable's file name, every text in the program's face
// (IPAGothic, so a path reads as it does in the main window, "\" drawn as the yen sign), modal
// for the whole application, in the middle of the screen frame included, and a Cancel button
// below what the box shows. Cancel (clicked, or Enter or Space while it has the focus), Esc and
// the window manager's close only note, once, that the user gives the wait up: whoever shows
// the box decides when it goes.
class CancellableBox : public QDialog {
    Q_OBJECT
public:
    TBitBtn* CancelButton() const { return cancel_; }

signals:
    // The user gave the wait up (once).
    void CancelAsked();

public slots:
    void reject() override;

protected:
    explicit CancellableBox(QWidget* parent);

    // Where a box puts what it shows, above the Cancel button.
    QVBoxLayout* Content() const { return content_; }

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* content_;
    TBitBtn* cancel_;
    bool cancelled_ = false;
    FrameCentring centring_;
};
